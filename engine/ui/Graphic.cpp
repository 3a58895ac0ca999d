/*
 * Ties a graphic's place on the UI's list to its enable state, with the destructor leaving as
 * well.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiSystem.h"

namespace engine {

Graphic::~Graphic() { UiSystem::Leave(*this); }

void Graphic::OnEnable() { UiSystem::Join(*this); }

void Graphic::OnDisable() { UiSystem::Leave(*this); }

ENGINE_REGISTER(Graphic) {
    t.Field("color", &Graphic::_color).Method("SetColor", &Graphic::SetColor);
}

}  // namespace engine
