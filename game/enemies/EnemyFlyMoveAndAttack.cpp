/*
 * Alternates a flying enemy between following its path and playing an attack. FixedUpdate moves
 * the path and runs the shot timer in Move; when the timer is up it sets Attack, which halts both.
 * EndEventAnimationAttack fires the shot and sets Move again, so the cycle depends on the
 * animation's event arriving.
 */
#include "game/enemies/EnemyFlyMoveAndAttack.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/EnemyFlyPath.h"

namespace game {

void EnemyFlyMoveAndAttack::Awake() {
    EnemyManager::Awake();
    if (_sprite) _colorEntry = _sprite->color();
}

void EnemyFlyMoveAndAttack::Start() {
    EnemyManager::Start();
    enemyStatus = EnemyStatus::Move;
    _timeAttack = DrawTimeAttack(_limitTimeAttack);
}

void EnemyFlyMoveAndAttack::FixedUpdate() {
    EnemyManager::FixedUpdate();
    if (!Playing() || enemyStatus != EnemyStatus::Move || !_enemyMovePath) return;
    _enemyMovePath->Move();
    // Standing on the end of a one-way path: no more shots.
    if (_enemyMovePath->actionMove() == EnemyFlyPath::ActionMove::NoMove) return;
    // Counts only time spent moving on the path: pauses, attacks and waiting in Idle add nothing.
    _timeAttackCurrent += engine::Time::fixedDeltaTime();
    if (_timeAttack < _timeAttackCurrent) {
        enemyStatus = EnemyStatus::Attack;
        // The next wait is drawn now but starts to count only once the status is Move again.
        _timeAttack = DrawTimeAttack(_limitTimeAttack);
        _timeAttackCurrent = 0.0f;
        if (_animator) _animator->SetBool("isAttack", true);
    }
}

void EnemyFlyMoveAndAttack::EndEventAnimationAttack() {
    // Died or reset meanwhile: no shot.
    if (enemyStatus != EnemyStatus::Attack) return;
    SpawnShot(objBullet);
    // Status and animator are back to moving before the event goes out, so a listener finds the
    // attack already over.
    enemyStatus = EnemyStatus::Move;
    if (_animator) _animator->SetBool("isAttack", false);
    _eventAttackBullet.Invoke();
}

void EnemyFlyMoveAndAttack::EndEnemyUndying() {
    EnemyManager::EndEnemyUndying();
    if (_sprite) _sprite->SetColor(_colorEntry);
}

void EnemyFlyMoveAndAttack::HideObject() { SetShown(false); }

void EnemyFlyMoveAndAttack::ResetObject() {
    EnemyManager::ResetObject();
    SetShown(true);
    enemyStatus = EnemyStatus::Idle;
    if (_enemyMovePath) {
        const engine::Vector2 entry = _enemyMovePath->GetLocalEntry();
        transform().SetPosition({entry.x, entry.y, 0.0f});
    }
    // A fresh wait from zero, so time gathered before the reset cannot bring the first shot
    // forward.
    _timeAttack = DrawTimeAttack(_limitTimeAttack);
    _timeAttackCurrent = 0.0f;
}

ENGINE_REGISTER(EnemyFlyMoveAndAttack) {
    t.Field("objBullet", &EnemyFlyMoveAndAttack::objBullet)
        .Field("_limitTimeAttack", &EnemyFlyMoveAndAttack::_limitTimeAttack)
        .Field("_eventAttackBullet", &EnemyFlyMoveAndAttack::_eventAttackBullet)
        .Field("_colorFlash", &EnemyFlyMoveAndAttack::_colorFlash)
        .Field("_enemyMovePath", &EnemyFlyMoveAndAttack::_enemyMovePath)
        .Method("EndEventAnimationAttack", &EnemyFlyMoveAndAttack::EndEventAnimationAttack);
}

}  // namespace game
