#pragma once

#include "engine/core/BoundEvent.h"
#include "game/traps/TrapManager.h"

namespace game {

// A blade swinging about its pivot between -rotation and +rotation degrees.
class TrapPendulum : public TrapManager {
    ENGINE_TYPE(TrapPendulum, TrapManager)
public:
    void HideObj() { gameObject().SetActive(false); }
    float angle() const { return rotationCurrent; }

private:
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    int damage = 0;
    float rotation = 0.0f;       // degrees either side of rest
    float speedRotation = 0.0f;  // 10 x this, degrees per second
    engine::BoundEvent<> _eventCollision;

    float rotationCurrent = 0.0f;
    bool isDirection = false;
};

}  // namespace game
