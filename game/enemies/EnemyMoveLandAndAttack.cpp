/*
 * Walks a ground enemy along its path and fires at random intervals without stopping for it. One
 * FixedUpdate runs the base's invulnerability, then the shot timer, then the path, the last two
 * only in Move. Start and ResetObject both leave it in Idle with a fresh wait drawn, and
 * ActivitedObject sets it going.
 */
#include "game/enemies/EnemyMoveLandAndAttack.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyMovePath.h"

namespace game {

void EnemyMoveLandAndAttack::Awake() {
    EnemyManager::Awake();
    // Must be read before the first flash: EndEnemyUndying writes it back, and every reset goes
    // through there.
    if (_sprite) _colorEntry = _sprite->color();
}

void EnemyMoveLandAndAttack::Start() {
    EnemyManager::Start();
    enemyStatus = EnemyStatus::Idle;
    _timeAttack = DrawTimeAttack(_limitTimeAttack);
}

void EnemyMoveLandAndAttack::FixedUpdate() {
    EnemyManager::FixedUpdate();
    if (!Playing()) return;
    if (enemyStatus == EnemyStatus::Move) {
        // Going Idle keeps the time gathered so far; a reset clears it. The path is not asked
        // whether it has finished, so shots go on at its end for as long as the status stays Move.
        _timeAttackCurrent += engine::Time::fixedDeltaTime();
        // The shot leaves before the path moves on the same step.
        if (_timeAttack < _timeAttackCurrent) {
            _timeAttack = DrawTimeAttack(_limitTimeAttack);
            SpawnShot(objBullet);
            _timeAttackCurrent = 0.0f;
        }
        if (_enemyMovePath) _enemyMovePath->Move();
    } else if (enemyStatus == EnemyStatus::Idle) {
        EventAnimatorIdle();
    }
}

void EnemyMoveLandAndAttack::EndEnemyUndying() {
    EnemyManager::EndEnemyUndying();
    if (_sprite) _sprite->SetColor(_colorEntry);
}

void EnemyMoveLandAndAttack::HideObject() { SetShown(false); }

void EnemyMoveLandAndAttack::ResetObject() {
    EnemyManager::ResetObject();
    // Needed after HideObject, which turned off sprite, collider and this behaviour but left the
    // object active.
    SetShown(true);
    enemyStatus = EnemyStatus::Idle;
    _timeAttack = DrawTimeAttack(_limitTimeAttack);
    _timeAttackCurrent = 0.0f;
}

// The animator's "Action" is 0 for idle, 1 for moving and 2 for jumping. Only the idle value is
// set from FixedUpdate; the others are registered for events to call.
void EnemyMoveLandAndAttack::EventAnimatorIdle() {
    if (_animator) _animator->SetFloat("Action", 0.0f);
}

void EnemyMoveLandAndAttack::EventAnimatorMove() {
    if (_animator) _animator->SetFloat("Action", 1.0f);
}

void EnemyMoveLandAndAttack::EventAnimatorJump() {
    if (_animator) _animator->SetFloat("Action", 2.0f);
}

ENGINE_REGISTER(EnemyMoveLandAndAttack) {
    t.Field("objBullet", &EnemyMoveLandAndAttack::objBullet)
        .Field("_limitTimeAttack", &EnemyMoveLandAndAttack::_limitTimeAttack)
        .Field("AttackBullet", &EnemyMoveLandAndAttack::AttackBullet)
        .Field("_colorFlash", &EnemyMoveLandAndAttack::_colorFlash)
        .Field("_enemyMovePath", &EnemyMoveLandAndAttack::_enemyMovePath)
        .Method("ChangeStatusIdle", &EnemyMoveLandAndAttack::ChangeStatusIdle)
        .Method("EventAnimatorIdle", &EnemyMoveLandAndAttack::EventAnimatorIdle)
        .Method("EventAnimatorMove", &EnemyMoveLandAndAttack::EventAnimatorMove)
        .Method("EventAnimatorJump", &EnemyMoveLandAndAttack::EventAnimatorJump);
}

}  // namespace game
