/*
 * Turns the object a little on each physics step of play; at 90 degrees per second, a step of 0.02
 * s adds 1.8 degrees.
 */
#include "game/pickups/ItemsRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"

namespace game {

void ItemsRotation::FixedUpdate() {
    if (GameManager::gameStatus != GameStatus::Playing) return;
    transform().SetLocalRotation(transform().localRotation() + speedRotation * engine::Time::fixedDeltaTime());
}

void ItemsRotation::ResetObject() { transform().SetLocalRotation(0.0f); }

ENGINE_REGISTER(ItemsRotation) {
    t.Field("speedRotation", &ItemsRotation::speedRotation).Interface("IResetObject");
}

}  // namespace game
