#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// A decoration that spins. The factor is applied twice, so the rate is its square in degrees
// per second, always the same way round.
class RotateObject : public engine::Behaviour {
    ENGINE_TYPE(RotateObject, engine::Behaviour)
public:
    float _speedRotaion = 10.0f;

private:
    void Update() override;
};

}  // namespace game
