#pragma once

#include "engine/core/AssetDatabase.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Project.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"
#include "game/core/ObjectInterfaces.h"

namespace engine {
class Animator;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PlayerEffectManager;

// The player's body: health and damage, invulnerability with its flash, death, the two ways of
// coming back, the motion status and its animation, the contact attacks, the swing and the shot.
class PlayerProperty : public engine::Behaviour, public ITakeDamage {
    ENGINE_TYPE(PlayerProperty, engine::Behaviour)
public:
    using HealthListener = std::function<void(int current, int full)>;

    static inline PlayerProperty* Instance = nullptr;
    static constexpr float kAttachVerticalSpeed = 5.0f;  // the rope catches a fall at this speed at most
    static constexpr float kCastReach = 0.2f;
    static constexpr float kFallMargin = 5.0f;           // below the view's lower limit, a life is lost

    void TakeDamage(int damege) override;
    void AddEventUpdateHealth(HealthListener listener, engine::Object* owner = nullptr);
    int GetHPCurrent() const { return _hpCurrent; }
    bool CheckFullHp() const { return _hpCurrent >= _hp; }
    void StartUndying(float timeUndying);
    void EndUndying();
    void ResetGame();
    void ResetLife();
    void SelectionAnimation(PlayerStype _playerStype);
    PlayerStatus playerStatus() const { return _playerStatus; }
    void StartEffectItemsPower();
    void EndEffectItemsPower();
    // A power-up from a pickup or the shop: health and lives are added at once, the timed
    // effects run for the given seconds. Whole amounts of the float form are truncated.
    void EffectItems(Effect effect, int _iValue);
    void EffectItems(Effect effect, float _fValue);
    PlayerEffectManager* playerEffectManager() const { return _playerEffectManager.Get(); }

    bool isUndyingNow() const { return isUndying; }
    float undyingLength() const { return _timeEffectUndying; }
    int hpFull() const { return _hp; }
    engine::Rigidbody2D* body() const { return _body.Get(); }
    engine::Vector2 sizeCollider() const { return _sizeCollider; }

protected:
    bool isUndying = false;
    float _timeEffectUndying = 0.0f;
    float _timeEffectUndyingCurrent = 0.0f;

private:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void LossHp(int _hpLoss);
    void PlussHP(int _hpPluss);
    void StayUndying();
    void StartSwing();
    void PlayingSwing();
    void EndSwing();
    void PlayerAttackBullet();
    void ContactAttacks();
    void CheckLeftTheView();
    // The take-damage receiver behind a cast hit, or null.
    ITakeDamage* CastFor(engine::Vector2 from, engine::Vector2 to) const;
    engine::Vector2 SwingPoint() const;
    void StartItemsHpEffect(int _hpPLuss);
    void StartItemsLifeEffect(int _life);
    void StartItemsMagnetEffect(float _timeEffect);
    void StartItemsPowerEffect(float _timeEffect);
    void StartItemsShieldEffect(float _timeEffect);

    int _damage = 10;
    int _hp = 100;
    engine::Ref<engine::GameObject> _tfPointAtack;
    engine::Ref<engine::GameObject> _tfPointSwing;
    engine::LayerMask _layerCheck;
    engine::Prefab* _bulletAttack = nullptr;
    int _damageBullet = 10;
    float _speedDragLaocetSilk = 3.0f;
    PlayerStatus _playerStatus = PlayerStatus::Idle;
    engine::Ref<PlayerEffectManager> _playerEffectManager;
    engine::BoundEvent<> eventStartSwing;
    engine::BoundEvent<> eventPlayingSwing;
    engine::BoundEvent<> eventEndSwing;
    engine::BoundEvent<> _eventDamageable;
    engine::BoundEvent<> _eventDamage;
    engine::BoundEvent<> _eventDie;
    engine::Color _colorFlashUndying{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Color _colorEntry;
    int _hpCurrent = 0;

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Rigidbody2D> _body;
    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Vector2 _sizeCollider;
    engine::Action<int, int> _actionUpdateHealth;
};

}  // namespace game
