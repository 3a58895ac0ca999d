/*
 * Runs a bomb's countdown and its two ways of going off. ActivitedObject arms it and FixedUpdate
 * adds up the time until it blows, while a player's touch sets it off with or without a countdown.
 * Both ways end in EffectExplossion, which hides the bomb and spawns the blast but deals no damage
 * itself; the callers do that. ResetObject puts the bomb back, shown and unarmed, at the place
 * RecordEntry stored.
 */
#include "game/traps/TrapBoom.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/core/ContactRules.h"
#include "game/core/LayerManager.h"

namespace game {

void TrapBoom::RecordEntry() {
    // Once: the segment's first reset may come before our own first frame.
    if (_recorded) return;
    _recorded = true;
    _frame.Bind(gameObject());
    localEntry = _frame.ToLocal(transform().position().xy());
}

void TrapBoom::Start() {
    RecordEntry();
    _isExplossion = false;
    ShowCountdown(false);
}

void TrapBoom::ActivitedObject() {
    TrapManager::ActivitedObject();
    _isExplossion = true;
    _timeWaitExplossionCurrent = 0.0f;
    ShowCountdown(true);
}

void TrapBoom::ResetObject() {
    // Must come before the move below: on a reset ahead of Start, _frame and localEntry would
    // still be unset.
    RecordEntry();
    gameObject().SetActive(true);
    _isExplossion = false;
    ShowCountdown(false);
    transform().SetPosition(_frame.ToWorld(localEntry));
    _timeWaitExplossionCurrent = 0.0f;
}

void TrapBoom::ShowCountdown(bool on) {
    if (_objCountdown) _objCountdown->SetActive(on);
}

void TrapBoom::FixedUpdate() {
    if (!Playing() || !_isExplossion) return;
    _timeWaitExplossionCurrent += engine::Time::fixedDeltaTime();
    // Strictly greater: with the default 5.0, a total of exactly 5.0 waits one more step.
    if (_timeWaitExplossionCurrent <= _timeWaitExplossion) return;
    EffectExplossion();
    _timeWaitExplossionCurrent = 0.0f;
    // The bomb is already switched off here but its transform is still read, so EffectExplossion
    // must not destroy the object.
    const engine::Vector2 at = transform().position().xy();
    if (engine::Collider2D* hit = engine::Physics2D::OverlapCircle(at, _rangeDamage, LayerManager::layerMaskPlayer))
        if (ITakeDamage* target = BodyObjectOf(*hit).GetComponent<ITakeDamage>()) target->TakeDamage(_damage);
}

void TrapBoom::EffectExplossion() {
    gameObject().SetActive(false);
    // With no prefab set the bomb just vanishes.
    if (!_objExplossion) return;
    const engine::Vector3 at = transform().position();
    engine::Instantiate(*_objExplossion, {at.x, at.y, at.z}, 0.0f);
}

void TrapBoom::OnCollisionEnter2D(engine::Collider2D& other) {
    if (!IsOnPlayerLayer(other)) return;
    // In any status, woken or not: a touch sets it off.
    if (ITakeDamage* target = AnyHit(other)) target->TakeDamage(_damage);
    EffectExplossion();
}

ENGINE_REGISTER(TrapBoom) {
    t.Field("_timeWaitExplossion", &TrapBoom::_timeWaitExplossion)
        .Field("_rangeDamage", &TrapBoom::_rangeDamage)
        .Field("_damage", &TrapBoom::_damage)
        .Field("_objExplossion", &TrapBoom::_objExplossion)
        .Field("_objCountdown", &TrapBoom::_objCountdown)
        .Method("EffectExplossion", &TrapBoom::EffectExplossion);
}

}  // namespace game
