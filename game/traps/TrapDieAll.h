#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// A kill zone: anything that can take damage dies in it, on whatever layer, every step it stays.
class TrapDieAll : public engine::Behaviour {
    ENGINE_TYPE(TrapDieAll, engine::Behaviour)
public:
    static constexpr int kDamage = 10000;

private:
    void OnTriggerStay2D(engine::Collider2D& other) override { Strike(other); }
    void OnCollisionStay2D(engine::Collider2D& other) override { Strike(other); }
    void Strike(engine::Collider2D& other);
};

}  // namespace game
