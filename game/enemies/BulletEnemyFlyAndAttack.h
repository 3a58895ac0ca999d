#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

// An enemy's shot: flies straight along its own axes, hurts the player it meets, and is gone
// after its time or at any damage (a player bullet, the shield).
class BulletEnemyFlyAndAttack : public engine::Behaviour, public ITakeDamage {
    ENGINE_TYPE(BulletEnemyFlyAndAttack, engine::Behaviour)
public:
    void TakeDamage(int damege) override;

private:
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void HideObj();

    int damage = 10;
    float _timeExits = 3.0f;
    float _speedMove = 4.0f;
    engine::Vector2 _directionMove{1.0f, 0.0f};
    engine::BoundEvent<> _eventCollisionPlayer;
    float _timeExitsCurrent = 0.0f;
};

}  // namespace game
