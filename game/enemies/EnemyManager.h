#pragma once

#include "engine/core/AssetDatabase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"
#include "game/core/ObjectInterfaces.h"

namespace engine {
class Animator;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

// What every enemy shares: health and status, the hit and death events, a timed invulnerability
// that moves it to "IgnoreEnemy", hiding and the death effect. A checkpoint wakes it, a map segment
// puts it back, anything that hurts reaches it through TakeDamage.
class EnemyManager : public engine::Behaviour, public IObjectActivited, public IResetObject, public ITakeDamage {
    ENGINE_TYPE(EnemyManager, engine::Behaviour)
public:
    using HeathEvent = engine::BoundEvent<int>;

    // The base ignores the wake-up: only the kinds start moving.
    void ActivitedObject() override {}
    void ResetObject() override;
    void TakeDamage(int damege) override;
    virtual void StartEnemyUndying(float timeUndying);
    virtual void EndEnemyUndying();
    virtual void HideObject();
    virtual void EffectEnemyDie(engine::Prefab* objEffect);

    int hpCurrent() const { return _hpCurrent; }
    int hp() const { return Hp; }
    int damage() const { return _damage; }
    bool isUndyingNow() const { return isUndying; }
    float undyingLength() const { return _timeEffectUndying; }
    // Deaths over the enemy's whole life, across resets: what run reports and checks count.
    int deathCount() const { return _deathCount; }

    EnemyStatus enemyStatus = EnemyStatus::Idle;
    HeathEvent TakeDamageEvent;
    engine::BoundEvent<> DieEvent;

protected:
    // Runs once, the first time the enemy is shown: finds its animator and sprite.
    void Awake() override;
    // Before the first frame: full health.
    void Start() override;
    // Every physics step: the invulnerability timer, while playing.
    void FixedUpdate() override;
    // Each physics step of an invulnerability; the kinds flash here.
    virtual void StayEffectUndying() {}

    // Helpers the kinds share.
    static bool Playing();
    // The flash of an invulnerability: the tenths of the physics clock pick the colour.
    void FlashSprite(engine::Color flash, engine::Color entry) const;
    // Shows or hides the sprite, the collider and this behaviour (the object stays active).
    void SetShown(bool shown);
    // Hurts the other party of a contact when it is the player on its hurtable layer.
    void HurtPlayer(engine::Collider2D& other) const;
    // The time to the next shot: a float between the two limits, both included.
    static float DrawTimeAttack(engine::Vector2 limits);
    // A copy of the shot template where the enemy stands, turned as the template is.
    void SpawnShot(engine::Prefab* shot) const;

    int _damage = 10;
    int _hpCurrent = 0;
    bool isUndying = false;
    float _timeEffectUndying = 0.0f;
    float _timeEffectUndyingCurrent = 0.0f;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::SpriteRenderer> _sprite;

private:
    int Hp = 20;
    int _deathCount = 0;
};

}  // namespace game
