#include "engine/render/Renderer.h"

namespace engine {

ENGINE_REGISTER(Renderer) {
    t.Field("sortingLayer", &Renderer::sortingLayer).Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine
