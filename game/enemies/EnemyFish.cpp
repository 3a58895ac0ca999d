/*
 * Flies an enemy round a closed loop of three legs, reading the points afresh at each arrival.
 * Start and ResetObject both put it on the entry point; once ActivitedObject has set Move,
 * FixedUpdate steps towards _localTarget and picks the next corner and the heading on reaching it.
 */
#include "game/enemies/EnemyFish.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Vector2;

Vector2 EnemyFish::ToParent(const engine::GameObject& point) const {
    const engine::Vector3 world = point.transform().position();
    const engine::Transform* parent = transform().parent();
    return parent ? parent->InverseTransformPoint({world.x, world.y}) : Vector2{world.x, world.y};
}

Vector2 EnemyFish::Here() const { return transform().localPosition().xy(); }

void EnemyFish::PlaceOnEntry() {
    if (!tfPointEntry) return;
    transform().SetPosition(tfPointEntry->transform().position());
    // The target is the place it already stands on, so the first moving step arrives at once and
    // picks the top point and the heading.
    _localTarget = ToParent(*tfPointEntry);
}

void EnemyFish::Start() {
    EnemyManager::Start();
    PlaceOnEntry();
}

void EnemyFish::ResetObject() {
    EnemyManager::ResetObject();
    enemyStatus = EnemyStatus::Idle;
    PlaceOnEntry();
}

// Replaces the base step: a fish runs no invulnerability timer.
void EnemyFish::FixedUpdate() {
    if (!Playing() || enemyStatus != EnemyStatus::Move || !tfPointEntry || !tfPointUp) return;
    const Vector2 next = Vector2::MoveTowards(Here(), _localTarget, speed * engine::Time::fixedDeltaTime());
    transform().SetLocalPosition({next.x, next.y, 0.0f});
    if (!(next == _localTarget)) return;
    const Vector2 entry = ToParent(*tfPointEntry);
    const Vector2 up = ToParent(*tfPointUp);
    const Vector2 reached = _localTarget;
    // With entry (0, 0) and top (2, 3) the targets run (2, 3), (2, 0), (0, 0), at headings of
    // about 56, 270 and 180 degrees before angleSprite is taken off.
    if (reached == entry) _localTarget = up;
    else if (reached == up) _localTarget = {up.x, entry.y};
    else _localTarget = entry;
    const Vector2 d = _localTarget - reached;
    float heading = std::atan2(d.y, d.x) * 57.29578f;
    if (heading < 0.0f) heading += 360.0f;
    transform().SetLocalRotation(heading - angleSprite);
}

ENGINE_REGISTER(EnemyFish) {
    t.Field("speed", &EnemyFish::speed)
        .Field("tfPointUp", &EnemyFish::tfPointUp)
        .Field("tfPointEntry", &EnemyFish::tfPointEntry)
        .Field("angleSprite", &EnemyFish::angleSprite);
}

}  // namespace game
