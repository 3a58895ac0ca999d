#include "game/player/BulletPlayer.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

void BulletPlayer::Play(engine::Vector2 direction, int damage) {
    _direction = direction;
    _damage = damage;
    _timeExistCurrent = 0.0f;
    _spent = false;
}

void BulletPlayer::Update() {
    // Outside play the bullet hangs in the air and its time stands still.
    if (GameManager::gameStatus != GameStatus::Playing) return;
    const engine::Vector2 step = _direction * (_speedMove * engine::Time::deltaTime());
    transform().Translate({step.x, step.y, 0.0f});
    _timeExistCurrent += engine::Time::deltaTime();
    if (_timeExist < _timeExistCurrent) HideObj();
}

void BulletPlayer::OnTriggerEnter2D(engine::Collider2D& other) {
    // Two enemies touched in one physics step: only the first is hurt.
    if (_spent) return;
    engine::GameObject& hit = other.gameObject();
    if (hit.layer() != LayerManager::layerEnemy) return;
    auto* target = hit.GetComponent<ITakeDamage>();
    if (!target) return;
    _spent = true;
    target->TakeDamage(_damage);
    HideObj();
}

void BulletPlayer::HideObj() { engine::Object::Destroy(&gameObject()); }

ENGINE_REGISTER(BulletPlayer) {
    t.Field("_speedMove", &BulletPlayer::_speedMove).Field("_timeExist", &BulletPlayer::_timeExist);
}

}  // namespace game
