/*
 * Deals kDamage when the player's body enters, then switches itself off; other bodies leave it
 * armed.
 */
#include "game/traps/TrapDie.h"

#include "engine/core/GameObject.h"

namespace game {

void TrapDie::OnTriggerEnter2D(engine::Collider2D& other) {
    ITakeDamage* target = PlayerHit(other);
    if (!target) return;
    target->TakeDamage(kDamage);
    gameObject().SetActive(false);
}

ENGINE_REGISTER(TrapDie) {}

}  // namespace game
