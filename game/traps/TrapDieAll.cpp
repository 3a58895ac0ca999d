/*
 * Deals kDamage to any body that can take it, but only while the status is Playing; both stay
 * callbacks end in Strike.
 */
#include "game/traps/TrapDieAll.h"

#include "engine/core/GameObject.h"
#include "game/core/ContactRules.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

void TrapDieAll::Strike(engine::Collider2D& other) {
    if (GameManager::gameStatus != GameStatus::Playing) return;
    if (ITakeDamage* target = BodyObjectOf(other).GetComponent<ITakeDamage>()) target->TakeDamage(kDamage);
}

ENGINE_REGISTER(TrapDieAll) {}

}  // namespace game
