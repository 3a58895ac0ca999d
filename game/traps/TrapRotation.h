#pragma once

#include "game/traps/TrapManager.h"

namespace game {

// A spinning blade. The factor counts twice: the default 10 spins at 100 degrees per second.
class TrapRotation : public TrapManager {
    ENGINE_TYPE(TrapRotation, TrapManager)
private:
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    int _damage = 10;
    float _speedRotaion = 10.0f;
};

}  // namespace game
