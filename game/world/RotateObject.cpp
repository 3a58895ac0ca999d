/*
 * Turns the object each frame by an angle scaled to the frame's length.
 */
#include "game/world/RotateObject.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void RotateObject::Update() {
    // At the default 10, a frame of 0.02 s adds 10 * 0.02 * 10 = 2 degrees.
    transform().SetLocalRotation(transform().localRotation() + _speedRotaion * engine::Time::deltaTime() * _speedRotaion);
}

ENGINE_REGISTER(RotateObject) { t.Field("_speedRotaion", &RotateObject::_speedRotaion); }

}  // namespace game
