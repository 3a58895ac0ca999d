/*
 * Walks a ground enemy along its EnemyMovePath while the status is Move and holds the idle
 * animation while it is Idle. The base handles health and invulnerability and calls back here for
 * the flash and its end. The path decides where to go; this class only decides whether it
 * advances.
 */
#include "game/enemies/EnemyMoveLand.h"

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyMovePath.h"

namespace game {

void EnemyMoveLand::Awake() {
    EnemyManager::Awake();
    // Taken on creation: a segment may reset the enemy before its first frame.
    if (_sprite) _colorEntry = _sprite->color();
}

void EnemyMoveLand::Start() {
    EnemyManager::Start();
    enemyStatus = EnemyStatus::Idle;
}

void EnemyMoveLand::FixedUpdate() {
    EnemyManager::FixedUpdate();
    if (!Playing()) return;
    if (enemyStatus == EnemyStatus::Move) {
        if (_enemyMovePath) _enemyMovePath->Move();
    } else if (enemyStatus == EnemyStatus::Idle) {
        // Written on every idle step, so the animation falls back to idle however the status got
        // there.
        EventAnimatorIdle();
    }
}

void EnemyMoveLand::EndEnemyUndying() {
    EnemyManager::EndEnemyUndying();
    if (_sprite) _sprite->SetColor(_colorEntry);
}

void EnemyMoveLand::HideObject() { SetShown(false); }

// Neither position nor leg is put back here: EnemyMovePath has a reset of its own for both.
void EnemyMoveLand::ResetObject() {
    EnemyManager::ResetObject();
    SetShown(true);
    enemyStatus = EnemyStatus::Idle;
}

// "Action" selects the animation: 0 idle, 1 move, 2 jump. The three setters are registered by name
// so that events can call them.
void EnemyMoveLand::EventAnimatorIdle() {
    if (_animator) _animator->SetFloat("Action", 0.0f);
}

void EnemyMoveLand::EventAnimatorMove() {
    if (_animator) _animator->SetFloat("Action", 1.0f);
}

void EnemyMoveLand::EventAnimatorJump() {
    if (_animator) _animator->SetFloat("Action", 2.0f);
}

ENGINE_REGISTER(EnemyMoveLand) {
    t.Field("_colorFlash", &EnemyMoveLand::_colorFlash)
        .Field("_enemyMovePath", &EnemyMoveLand::_enemyMovePath)
        .Method("ChangeStatusEnemyIdle", &EnemyMoveLand::ChangeStatusEnemyIdle)
        .Method("EventAnimatorIdle", &EnemyMoveLand::EventAnimatorIdle)
        .Method("EventAnimatorMove", &EnemyMoveLand::EventAnimatorMove)
        .Method("EventAnimatorJump", &EnemyMoveLand::EventAnimatorJump);
}

}  // namespace game
