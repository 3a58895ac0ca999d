#pragma once

#include "game/enemies/EnemyManager.h"

namespace game {

class EnemyFlyPath;

// A flying enemy that stops on a random timer to play its attack and shoots at the attack's end.
// It is awake from the start of a level; after a reset it waits to be woken like the others.
class EnemyFlyMoveAndAttack : public EnemyManager {
    ENGINE_TYPE(EnemyFlyMoveAndAttack, EnemyManager)
public:
    void ActivitedObject() override { enemyStatus = EnemyStatus::Move; }
    void ResetObject() override;
    void EndEnemyUndying() override;
    void HideObject() override;

    float timeAttack() const { return _timeAttack; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void StayEffectUndying() override { FlashSprite(_colorFlash, _colorEntry); }
    void OnTriggerEnter2D(engine::Collider2D& other) override { HurtPlayer(other); }

private:
    // Called by the event at the end of the attack animation.
    void EndEventAnimationAttack();

    engine::Prefab* objBullet = nullptr;
    engine::Vector2 _limitTimeAttack{2.0f, 4.0f};
    engine::BoundEvent<> _eventAttackBullet;
    engine::Color _colorFlash{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<EnemyFlyPath> _enemyMovePath;
    engine::Color _colorEntry;
    float _timeAttack = 0.0f;
    float _timeAttackCurrent = 0.0f;
};

}  // namespace game
