#pragma once

#include "game/enemies/EnemyManager.h"

namespace game {

class EnemyMovePath;

// A ground enemy that shoots on a random timer while it walks its path.
class EnemyMoveLandAndAttack : public EnemyManager {
    ENGINE_TYPE(EnemyMoveLandAndAttack, EnemyManager)
public:
    void ActivitedObject() override { enemyStatus = EnemyStatus::Move; }
    void ResetObject() override;
    void EndEnemyUndying() override;
    void HideObject() override;
    void ChangeStatusIdle() { enemyStatus = EnemyStatus::Idle; }
    void EventAnimatorIdle();
    void EventAnimatorMove();
    void EventAnimatorJump();

    float timeAttack() const { return _timeAttack; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void StayEffectUndying() override { FlashSprite(_colorFlash, _colorEntry); }
    void OnCollisionEnter2D(engine::Collider2D& other) override { HurtPlayer(other); }

private:
    engine::Prefab* objBullet = nullptr;
    engine::Vector2 _limitTimeAttack{2.0f, 4.0f};
    // Set per scene object; no operation here invokes it.
    engine::BoundEvent<> AttackBullet;
    engine::Color _colorFlash{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<EnemyMovePath> _enemyMovePath;
    engine::Color _colorEntry;
    float _timeAttack = 0.0f;
    float _timeAttackCurrent = 0.0f;
};

}  // namespace game
