/*
 * Declares a path-flying enemy whose wake-up sets Move and whose flash alternates a set colour
 * with the sprite's own.
 */
#pragma once

#include "game/enemies/EnemyManager.h"

namespace game {

class EnemyFlyPath;

// A flying enemy on a waypoint path; flying into the player hurts it.
class EnemyFlyMove : public EnemyManager {
    ENGINE_TYPE(EnemyFlyMove, EnemyManager)
public:
    void ActivitedObject() override { enemyStatus = EnemyStatus::Move; }
    void ResetObject() override;
    void EndEnemyUndying() override;
    // Leaves the object active, where the base switches the whole object off.
    void HideObject() override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void StayEffectUndying() override { FlashSprite(_colorFlash, _colorEntry); }
    void OnTriggerEnter2D(engine::Collider2D& other) override { HurtPlayer(other); }

private:
    engine::Color _colorFlash{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<EnemyFlyPath> _enemyMovePath;
    // Read from the sprite in Awake, so it is not registered as a field.
    engine::Color _colorEntry;
};

}  // namespace game
