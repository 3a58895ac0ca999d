/*
 * Moves the shot in fixed steps and ends it by age, by hitting the player or by taking damage,
 * with HideObj as the common exit. Damage travels through ITakeDamage both ways: the shot deals it
 * to the player and receives it itself.
 */
#include "game/enemies/BulletEnemyFlyAndAttack.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/ContactRules.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"

namespace game {

void BulletEnemyFlyAndAttack::FixedUpdate() {
    // Returning ahead of the timer stops ageing along with flight, so a pause costs the shot none
    // of its time.
    if (GameManager::gameStatus != GameStatus::Playing) return;
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Vector2 step = _directionMove * (_speedMove * dt);
    transform().Translate({step.x, step.y, 0.0f});
    _timeExitsCurrent += dt;
    // With the default fields, speed 4 for 3 seconds gives a reach of about 12 units.
    if (_timeExits < _timeExitsCurrent) HideObj();
}

void BulletEnemyFlyAndAttack::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& hit = BodyObjectOf(other);
    if (hit.layer() != LayerManager::layerPlayer) return;
    auto* target = hit.GetComponent<ITakeDamage>();
    // A player-layer object without ITakeDamage does not stop the shot.
    if (!target) return;
    target->TakeDamage(damage);
    _eventCollisionPlayer.Invoke();
    HideObj();
}

// The amount is ignored, so even 0 removes the shot.
void BulletEnemyFlyAndAttack::TakeDamage(int /*damege*/) { HideObj(); }

void BulletEnemyFlyAndAttack::HideObj() { engine::Object::Destroy(&gameObject()); }

ENGINE_REGISTER(BulletEnemyFlyAndAttack) {
    t.Field("damage", &BulletEnemyFlyAndAttack::damage)
        .Field("_timeExits", &BulletEnemyFlyAndAttack::_timeExits)
        .Field("_speedMove", &BulletEnemyFlyAndAttack::_speedMove)
        .Field("_directionMove", &BulletEnemyFlyAndAttack::_directionMove)
        .Field("_eventCollisionPlayer", &BulletEnemyFlyAndAttack::_eventCollisionPlayer)
        .Method("TakeDamage", &BulletEnemyFlyAndAttack::TakeDamage)
        .Interface("ITakeDamage");
}

}  // namespace game
