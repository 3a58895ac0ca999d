#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// On the death-effect template: the spawned copy removes itself after its time (scaled frame time,
// so it waits while the game is paused).
class TimeEffectEnemyDie : public engine::Behaviour {
    ENGINE_TYPE(TimeEffectEnemyDie, engine::Behaviour)
private:
    void Update() override;

    float _timeEffect = 1.0f;
    float _timeEffectCurrent = 0.0f;
};

}  // namespace game
