#pragma once

#include "game/enemies/EnemyManager.h"

namespace game {

class EnemyMovePath;

// A ground enemy that walks and jumps along its path once woken; running into the player hurts it.
class EnemyMoveLand : public EnemyManager {
    ENGINE_TYPE(EnemyMoveLand, EnemyManager)
public:
    void ActivitedObject() override { enemyStatus = EnemyStatus::Move; }
    void ResetObject() override;
    void EndEnemyUndying() override;
    void HideObject() override;
    void ChangeStatusEnemyIdle() { enemyStatus = EnemyStatus::Idle; }
    void EventAnimatorIdle();
    void EventAnimatorMove();
    void EventAnimatorJump();

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void StayEffectUndying() override { FlashSprite(_colorFlash, _colorEntry); }
    void OnCollisionEnter2D(engine::Collider2D& other) override { HurtPlayer(other); }

private:
    engine::Color _colorFlash{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<EnemyMovePath> _enemyMovePath;
    engine::Color _colorEntry;
};

}  // namespace game
