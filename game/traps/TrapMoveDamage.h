#pragma once

#include "engine/core/BoundEvent.h"
#include "game/traps/TrapManager.h"

namespace game {

class TrapMovePath;

// A blade carried along a waypoint path; its path follower resets itself with the segment.
class TrapMoveDamage : public TrapManager {
    ENGINE_TYPE(TrapMoveDamage, TrapManager)
public:
    void HideObject() override { gameObject().SetActive(false); }

private:
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    int damage = 0;
    engine::Ref<TrapMovePath> _trapMovePath;
    engine::BoundEvent<> _eventCollision;
};

}  // namespace game
