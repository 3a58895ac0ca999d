#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// The blast a bomb leaves behind: fires its event once, stays for a while of play, then goes.
class ExplossionBoom : public engine::Behaviour {
    ENGINE_TYPE(ExplossionBoom, engine::Behaviour)
private:
    void Start() override;
    void FixedUpdate() override;

    engine::BoundEvent<> _eventExplossion;
    float _timeEffect = 2.0f;
    float _timeEffectCurrent = 0.0f;
};

}  // namespace game
