#include "game/pickups/ItemsBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/ContactRules.h"
#include "game/core/GameManager.h"

namespace game {

// Home is taken on creation, relative to the parent: the segment resets its pickups before their
// first frame, and moves before it resets them again when it is recycled.
void ItemsBase::Awake() {
    _collider = GetComponent<engine::Collider2D>();
    _sprite = GetComponentInChildren<engine::SpriteRenderer>();
    _localEntry = transform().localPosition().xy();
}

bool ItemsBase::IsOnShow() const { return _collider && _collider->enabled(); }

void ItemsBase::OnTriggerStay2D(engine::Collider2D& other) {
    // A stay, not a begin: a pickup touched during a pause or between lives is taken on the
    // first step of play on which the player is still on it.
    if (GameManager::gameStatus != GameStatus::Playing) return;
    // The collider's own object: the magnet's and the shield's areas ride on the player's
    // body but are not the player.
    if (!IsPlayerLayer(other.gameObject().layer())) return;
    if (!IsOnShow()) return;
    HideObject();
    EatItems();
    _eventEatItems.Invoke();
}

void ItemsBase::HideObject() {
    if (_collider) _collider->SetEnabled(false);
    if (_sprite) _sprite->SetEnabled(false);
}

void ItemsBase::ResetObject() {
    gameObject().SetActive(true);
    if (_collider) _collider->SetEnabled(true);
    if (_sprite) _sprite->SetEnabled(true);
    transform().SetLocalPosition({_localEntry.x, _localEntry.y, 0.0f});
}

void ItemsBase::ObjectEffect(engine::Prefab* obj) {
    if (!obj) return;
    engine::Instantiate(*obj, transform().position(), 0.0f);
}

ENGINE_REGISTER(ItemsBase) {
    t.Method("ObjectEffect", &ItemsBase::ObjectEffect).Method("ResetObject", &ItemsBase::ResetObject).Interface("IResetObject");
}

}  // namespace game
