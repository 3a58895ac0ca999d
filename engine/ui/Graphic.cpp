#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER(Graphic) {
    t.Field("color", &Graphic::_color).Method("SetColor", &Graphic::SetColor);
}

}  // namespace engine
