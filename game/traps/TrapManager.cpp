/*
 * Holds the switching on and off and the hit tests that the traps share. The layer and the
 * ITakeDamage are both read from the object BodyObjectOf gives for the collider. PlayerHit tests
 * the layer and then asks AnyHit, so null means either another layer or nothing there that takes
 * damage, and callers must check for it.
 */
#include "game/traps/TrapManager.h"

#include "engine/core/GameObject.h"
#include "game/core/ContactRules.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"

namespace game {

void TrapManager::ActivitedObject() { gameObject().SetActive(true); }

void TrapManager::HideObject() { gameObject().SetActive(false); }

bool TrapManager::Playing() { return GameManager::gameStatus == GameStatus::Playing; }

bool TrapManager::IsOnPlayerLayer(engine::Collider2D& other) {
    return BodyObjectOf(other).layer() == LayerManager::layerPlayer;
}

ITakeDamage* TrapManager::AnyHit(engine::Collider2D& other) { return BodyObjectOf(other).GetComponent<ITakeDamage>(); }

ITakeDamage* TrapManager::PlayerHit(engine::Collider2D& other) {
    return IsOnPlayerLayer(other) ? AnyHit(other) : nullptr;
}

ENGINE_REGISTER(TrapManager) {
    t.Method("ActivitedObject", &TrapManager::ActivitedObject)
        .Method("ResetObject", &TrapManager::ResetObject)
        .Method("HideObject", &TrapManager::HideObject)
        .Interface("IObjectActivited")
        .Interface("IResetObject");
}

}  // namespace game
