#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

class TrapMovePath;

// Drives a moving platform's path once per frame while a game is being played.
class PlatformMove : public engine::Behaviour {
    ENGINE_TYPE(PlatformMove, engine::Behaviour)
private:
    void Update() override;

    engine::Ref<TrapMovePath> _trapMovePath;
};

}  // namespace game
