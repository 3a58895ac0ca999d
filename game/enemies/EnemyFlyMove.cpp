/*
 * Keeps a flying enemy in Idle until ActivitedObject wakes it, then advances its path on each
 * playing physics step. Health and invulnerability run in the base, which calls back here for the
 * colour.
 */
#include "game/enemies/EnemyFlyMove.h"

#include "engine/render/SpriteRenderer.h"
#include "game/world/EnemyFlyPath.h"

namespace game {

void EnemyFlyMove::Awake() {
    EnemyManager::Awake();
    // Taken before any flash, since ending an invulnerability, which a reset also does, writes
    // this colour back.
    if (_sprite) _colorEntry = _sprite->color();
}

void EnemyFlyMove::Start() {
    EnemyManager::Start();
    enemyStatus = EnemyStatus::Idle;
}

void EnemyFlyMove::FixedUpdate() {
    EnemyManager::FixedUpdate();
    if (Playing() && enemyStatus == EnemyStatus::Move && _enemyMovePath) _enemyMovePath->Move();
}

void EnemyFlyMove::EndEnemyUndying() {
    EnemyManager::EndEnemyUndying();
    if (_sprite) _sprite->SetColor(_colorEntry);
}

void EnemyFlyMove::HideObject() { SetShown(false); }

void EnemyFlyMove::ResetObject() {
    EnemyManager::ResetObject();
    // Undoes HideObject; the base reset only switches the object itself on.
    SetShown(true);
    enemyStatus = EnemyStatus::Idle;
    if (_enemyMovePath) {
        const engine::Vector2 entry = _enemyMovePath->GetLocalEntry();
        transform().SetPosition({entry.x, entry.y, 0.0f});
    }
}

ENGINE_REGISTER(EnemyFlyMove) {
    t.Field("_colorFlash", &EnemyFlyMove::_colorFlash).Field("_enemyMovePath", &EnemyFlyMove::_enemyMovePath);
}

}  // namespace game
