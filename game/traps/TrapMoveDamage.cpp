/*
 * Moves the blade one path step per physics step while the game is played, and hurts the player on
 * entering the trigger in any status. The event fires only after damage has been dealt.
 */
#include "game/traps/TrapMoveDamage.h"

#include "engine/core/GameObject.h"
#include "game/world/TrapMovePath.h"

namespace game {

void TrapMoveDamage::FixedUpdate() {
    if (Playing() && _trapMovePath) _trapMovePath->Move();
}

void TrapMoveDamage::OnTriggerEnter2D(engine::Collider2D& other) {
    ITakeDamage* target = PlayerHit(other);
    if (!target) return;
    target->TakeDamage(damage);
    _eventCollision.Invoke();
}

ENGINE_REGISTER(TrapMoveDamage) {
    t.Field("damage", &TrapMoveDamage::damage)
        .Field("_trapMovePath", &TrapMoveDamage::_trapMovePath)
        .Field("_eventCollision", &TrapMoveDamage::_eventCollision);
}

}  // namespace game
