/*
 * Runs the player's body: health and death, invulnerability, pickup effects, contact damage, the
 * swing and the shot. DisplayControl's events drive the swing and the shot, pickups come in
 * through EffectItems and hits through TakeDamage. FixedUpdate works out the status, Update
 * attacks what the body touches and checks the view, and LateUpdate hands the status to the
 * animator; all three act only during play. Death and leaving the view both lead to the level's
 * GameResult, while ResetGame and ResetLife refill the health and set the status back to Idle.
 */
#include "game/player/PlayerProperty.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/camera/MainCamera.h"
#include "game/core/ContactRules.h"
#include "game/core/Counter.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"
#include "game/input/DisplayControl.h"
#include "game/player/BulletPlayer.h"
#include "game/player/PlayerEffectManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/RopeVantor.h"
#include "game/world/MapManager.h"

namespace game {

using engine::Vector2;

namespace {
bool Playing() { return GameManager::gameStatus == GameStatus::Playing; }
// Looked up on each call and null until the manager has woken and found its rope, so callers test
// the result.
RopeVantor* Rope() { return PlayerManager::Instance ? PlayerManager::Instance->ropeVantor.Get() : nullptr; }
}  // namespace

void PlayerProperty::Awake() {
    Instance = this;
    _animator = GetComponent<engine::Animator>();
    _body = GetComponent<engine::Rigidbody2D>();
    _sprite = GetComponentInChildren<engine::SpriteRenderer>();
    DisplayControl::AddEventStartSwing([this] { StartSwing(); }, this);
    DisplayControl::AddEventPlayingSwing([this] { PlayingSwing(); }, this);
    DisplayControl::AddEventEndSwing([this] { EndSwing(); }, this);
    DisplayControl::AddEventAttackBulllet([this] { PlayerAttackBullet(); }, this);
    // A missing body is only logged; the later uses of _body test it for null and go on without
    // it.
    if (!_body) engine::Log::Debug("the player's body has no Rigidbody2D");
    // Kept as the colour to return to, since the invulnerability flash overwrites the sprite's
    // own.
    if (_sprite) _colorEntry = _sprite->color();
}

void PlayerProperty::Start() {
    // ContactAttacks measures its cast points from this size, so a capsule resized later would not
    // be followed.
    if (auto* capsule = GetComponent<engine::CapsuleCollider2D>()) _sizeCollider = capsule->size();
    // The joint pulls on the swing point of the body from now on; the offset is taken once.
    if (RopeVantor* rope = Rope()) {
        // This is done in Start because PlayerManager fills in the rope in its Awake, which may
        // run after this one's. With the swing point at (1, 3) and the body at (1, 2) the offset
        // is (0, 1); without a swing point it is zero.
        const engine::Vector3 offset = _tfPointSwing ? _tfPointSwing->transform().position() - transform().position()
                                                     : engine::Vector3{};
        rope->SetAnchorDistanceJoint(offset);
    }
}

void PlayerProperty::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// --- health -----------------------------------------------------------------------------------

void PlayerProperty::LossHp(int _hpLoss) {
    // Health does not go below 0: a loss of 50 from 30 leaves 0, the value TakeDamage treats as
    // dead.
    _hpCurrent = std::max(Counter::Subtract(_hpCurrent, _hpLoss), 0);
    _actionUpdateHealth.Invoke(_hpCurrent, _hp);
}

void PlayerProperty::PlussHP(int _hpPluss) {
    // A gain is cut at the maximum: 90 of 100 plus 20 gives 100. Listeners are told even when
    // nothing changed.
    _hpCurrent = std::min(Counter::Add(_hpCurrent, _hpPluss), _hp);
    _actionUpdateHealth.Invoke(_hpCurrent, _hp);
}

void PlayerProperty::AddEventUpdateHealth(HealthListener listener, engine::Object* owner) {
    const auto id = _actionUpdateHealth.Add(owner, std::move(listener));
    // The new listener gets the current health at once, so a display is right before the first
    // change; the listeners already there are not called again.
    _actionUpdateHealth.InvokeOne(id, _hpCurrent, _hp);
}

void PlayerProperty::TakeDamage(int damege) {
    // Once health is 0 further hits are dropped, so several in the same step cannot raise the
    // death event or GameResult twice.
    if (!Playing() || _hpCurrent <= 0) return;
    LossHp(damege);
    if (_hpCurrent > 0) {
        _eventDamage.Invoke();
        return;
    }
    // Only the blow that empties the health gets here. The body is stopped and taken off the
    // player layer before the level is told, so GameResult finds it already at rest.
    _eventDie.Invoke();
    if (_body) _body->SetVelocity({0.0f, 0.0f});
    gameObject().SetLayer(LayerManager::layerIgnorePlayer);
    if (GameLevelManager::Instance) GameLevelManager::Instance->GameResult();
}

// --- invulnerability ----------------------------------------------------------------------------

void PlayerProperty::StartUndying(float timeUndying) {
    isUndying = true;
    // A shorter one than what is still to run changes nothing but the layer.
    if (timeUndying > _timeEffectUndying - _timeEffectUndyingCurrent) {
        // With 5 s set and 2 s gone, 3 s are left: a new 4 s replaces them and restarts the clock,
        // while a new 2 s is ignored.
        _timeEffectUndying = timeUndying;
        _timeEffectUndyingCurrent = 0.0f;
    }
    gameObject().SetLayer(LayerManager::layerIgnorePlayer);
}

void PlayerProperty::StayUndying() {
    // The flash follows the tenths of the physics clock, not the start of the invulnerability.
    const auto k = static_cast<long long>(engine::Time::fixedTime() * 10.0);
    // At 1.25 s the tenths are 12, which is even, so the flash colour shows; at 1.35 s they are 13
    // and the sprite's own colour returns.
    if (_sprite) _sprite->SetColor(k % 2 == 0 ? _colorFlashUndying : _colorEntry);
}

void PlayerProperty::EndUndying() {
    isUndying = false;
    _timeEffectUndyingCurrent = 0.0f;
    // This also undoes the layer change made on death, which is why ResetGame ends with this
    // method.
    gameObject().SetLayer(LayerManager::layerPlayer);
    if (_sprite) _sprite->SetColor(_colorEntry);
}

void PlayerProperty::StartEffectItemsPower() { gameObject().SetLayer(LayerManager::layerIgnorePlayer); }

void PlayerProperty::EndEffectItemsPower() { gameObject().SetLayer(LayerManager::layerPlayer); }

// --- power-ups ----------------------------------------------------------------------------------

void PlayerProperty::EffectItems(Effect effect, int _iValue) {
    // The argument's type picks the overload: whole numbers come here, and the timed effects take
    // them as seconds.
    switch (effect) {
        case Effect::Hp: StartItemsHpEffect(_iValue); break;
        case Effect::Life: StartItemsLifeEffect(_iValue); break;
        case Effect::Magnet: StartItemsMagnetEffect(static_cast<float>(_iValue)); break;
        case Effect::Shield: StartItemsShieldEffect(static_cast<float>(_iValue)); break;
        case Effect::Power: StartItemsPowerEffect(static_cast<float>(_iValue)); break;
    }
}

void PlayerProperty::EffectItems(Effect effect, float _fValue) {
    switch (effect) {
        // The cast drops the fraction, so 2.9 would count as 2 health.
        case Effect::Hp: StartItemsHpEffect(static_cast<int>(_fValue)); break;
        case Effect::Life: StartItemsLifeEffect(static_cast<int>(_fValue)); break;
        case Effect::Magnet: StartItemsMagnetEffect(_fValue); break;
        case Effect::Shield: StartItemsShieldEffect(_fValue); break;
        case Effect::Power: StartItemsPowerEffect(_fValue); break;
    }
}

// None of the starts looks at the status: one bought in the shop runs once play resumes.
void PlayerProperty::StartItemsHpEffect(int _hpPLuss) {
    if (_playerEffectManager) _playerEffectManager->StartItemsHpEffect(_hpPLuss);
    // The gain does not depend on the effect: it is added even when the scene has no effect
    // manager.
    PlussHP(_hpPLuss);
}

void PlayerProperty::StartItemsLifeEffect(int _life) {
    if (_playerEffectManager) _playerEffectManager->StartItemsLifeEffect(_life);
    if (GameLevelManager::Instance) GameLevelManager::Instance->PlussLife(_life);
}

void PlayerProperty::StartItemsMagnetEffect(float _timeEffect) {
    if (_playerEffectManager) _playerEffectManager->StartItemsMagnetEffect(_timeEffect);
}

void PlayerProperty::StartItemsPowerEffect(float _timeEffect) {
    if (_playerEffectManager) _playerEffectManager->StartItemsPowerEffect(_timeEffect);
    // The glow and the invulnerability get the same seconds but run on separate clocks, and the
    // second needs no effect manager.
    StartUndying(_timeEffect);
}

void PlayerProperty::StartItemsShieldEffect(float _timeEffect) {
    if (_playerEffectManager) _playerEffectManager->StartItemsShieldEffect(_timeEffect);
}

// --- per step and per frame ---------------------------------------------------------------------

void PlayerProperty::FixedUpdate() {
    if (!Playing()) return;
    if (isUndying) {
        _timeEffectUndyingCurrent += engine::Time::fixedDeltaTime();
        StayUndying();
        // Checked after the flash, so that EndUndying has the last word on the colour and the
        // sprite is not left in the flash colour.
        if (_timeEffectUndying < _timeEffectUndyingCurrent) EndUndying();
    }
    // A swing keeps its status until EndSwing; otherwise the status is worked out afresh from the
    // velocity on each step.
    if (_playerStatus == PlayerStatus::Swing || !_body) return;
    const Vector2 v = _body->velocity();
    // The limit applies to the squared speed, so it stands for about 0.00001 units per second.
    // Above it, a vertical speed of exactly 0 means Move and anything else Fly.
    if (v.SqrMagnitude() < 9.99999944e-11f) _playerStatus = PlayerStatus::Idle;
    else if (v.y == 0.0f) _playerStatus = PlayerStatus::Move;
    else _playerStatus = PlayerStatus::Fly;
}

void PlayerProperty::LateUpdate() {
    if (!Playing() || !_animator) return;
    switch (_playerStatus) {
        case PlayerStatus::Idle:
            _animator->SetBool("isFly", false);
            _animator->SetBool("isMove", false);
            break;
        case PlayerStatus::Move:
            _animator->SetBool("isMove", true);
            _animator->SetBool("isFly", false);
            break;
        case PlayerStatus::Swing:
        case PlayerStatus::Fly:
            // Swinging and flying share one flag; isMove keeps its last value until the body moves
            // along the ground or rests.
            _animator->SetBool("isFly", true);
            break;
        case PlayerStatus::Die:
            break;
    }
}

void PlayerProperty::Update() {
    if (!Playing()) return;
    ContactAttacks();
    // The status is read again because an attack can have consequences that end play, and a
    // finished run must not be reported again from here.
    if (Playing()) CheckLeftTheView();
}

ITakeDamage* PlayerProperty::CastFor(Vector2 from, Vector2 to) const {
    const auto hit = engine::Physics2D::Linecast(from, to, _layerCheck.value);
    if (!hit || !hit->collider) return nullptr;
    // The collider hit may sit on a child, so the damage interface is looked for on the object
    // BodyObjectOf gives. Null means nothing hit or nothing that can be hurt.
    return BodyObjectOf(*hit->collider).GetComponent<ITakeDamage>();
}

void PlayerProperty::ContactAttacks() {
    const Vector2 p = transform().position().xy();
    const float w = _sizeCollider.x, h = _sizeCollider.y;
    // Ahead, at the capsule's bottom then its middle: only a swing rams what it meets, so only a
    // swing looks.
    if (_playerStatus == PlayerStatus::Swing) {
        // The factor scales half the height: for a capsule of 1 by 2 at the origin, the casts
        // start at (0.5, -1) and then (0.5, 0), each going right by kCastReach.
        for (const float a : {-1.0f, 0.0f}) {
            const Vector2 from = p + Vector2{w * 0.5f, h * a * 0.5f};
            const auto hit = engine::Physics2D::Linecast(from, from + Vector2{kCastReach, 0.0f}, _layerCheck.value);
            if (!hit || !hit->collider) continue;
            if (auto* target = BodyObjectOf(*hit->collider).GetComponent<ITakeDamage>()) {
                target->TakeDamage(_damage);
                _eventDamageable.Invoke();
            }
            // The first cast that meets something ends the search, even if it cannot be hurt, so
            // one target is not rammed twice in a frame.
            break;
        }
    }
    // Below: landing on something hurts it, whatever the status.
    const Vector2 foot = p + Vector2{0.0f, -h * 0.5f};
    // This cast is separate from the ones ahead, so a swing can hurt one thing in front and
    // another below in the same frame.
    if (ITakeDamage* target = CastFor(foot, foot + Vector2{0.0f, -kCastReach})) {
        target->TakeDamage(_damage);
        _eventDamageable.Invoke();
    }
}

void PlayerProperty::CheckLeftTheView() {
    const MainCamera* camera = MainCamera::Instance;
    if (!camera || !GameLevelManager::Instance) return;
    const engine::Vector3 p = transform().position();
    // The body's position is compared, not its edges. The right, left and upper limits count at
    // once, but below the view it must drop a further kFallMargin.
    if (p.x > camera->GetLimitRight() || p.x < camera->GetLimitLeft() || p.y > camera->GetLimitUpper() ||
        p.y < camera->GetLimitDown() - kFallMargin)
        GameLevelManager::Instance->GameResult();
}

// --- coming back --------------------------------------------------------------------------------

void PlayerProperty::ResetGame() {
    // Without a map the player starts at the world origin.
    const Vector2 start = MapManager::Instance ? MapManager::Instance->GetLocalStartPlayer() : Vector2{};
    transform().SetPosition({start.x, start.y, 0.0f});
    _hpCurrent = _hp;
    _actionUpdateHealth.Invoke(_hp, _hp);
    _playerStatus = PlayerStatus::Idle;
    if (_animator) {
        _animator->Rebind();
        _animator->Update(0.0f);
        // Set after Rebind, which puts the animator back to its defaults. 0 stands for no chosen
        // character, as SelectionAnimation writes 1 to 4.
        _animator->SetInteger("Character", 0);
    }
    EndUndying();
}

void PlayerProperty::ResetLife() {
    _hpCurrent = _hp;
    _actionUpdateHealth.Invoke(_hp, _hp);
    _playerStatus = PlayerStatus::Idle;
    // The old speed would otherwise carry on from the new place, for instance after a fall.
    if (_body) _body->SetVelocity({0.0f, 0.0f});
    if (MainCamera::Instance) {
        const engine::Vector3 c = MainCamera::Instance->transform().position();
        // The camera's centre lies inside the view, so a player who had left it does not fail the
        // limits again at once. Only x and y are taken; z stays 0.
        transform().SetPosition({c.x, c.y, 0.0f});
    }
    _timeEffectUndyingCurrent = 0.0f;
    EndEffectItemsPower();
    // This must follow EndEffectItemsPower, which puts the body on the player layer; in the
    // reverse order the new life would start without its protection.
    StartUndying(1.0f);
}

void PlayerProperty::SelectionAnimation(PlayerStype _playerStype) {
    const int value = static_cast<int>(_playerStype);
    if (value < 0 || value > 3 || !_animator) return;
    // Shifted by one to keep 0 free: the enum value 0 becomes 1 and 3 becomes 4. Values outside 0
    // to 3 were turned away above and leave the animator as it is.
    _animator->SetInteger("Character", value + 1);
}

// --- the swing ----------------------------------------------------------------------------------

Vector2 PlayerProperty::SwingPoint() const {
    return (_tfPointSwing ? _tfPointSwing->transform().position() : transform().position()).xy();
}

void PlayerProperty::StartSwing() {
    if (_body) {
        Vector2 v = _body->velocity();
        // Only the vertical speed is limited, in both directions, so a long fall does not jerk the
        // rope while the forward speed is kept.
        v.y = std::clamp(v.y, -kAttachVerticalSpeed, kAttachVerticalSpeed);
        _body->SetVelocity(v);
    }
    RopeVantor* rope = Rope();
    if (rope) {
        rope->OnRope();
        if (MainCamera::Instance) rope->SetLocationAnchor(MainCamera::Instance->GetLocalSetPointRopeLacet());
        // The anchor is placed first; the distance and the drawn line are then both set from the
        // body's swing point.
        rope->SetDistanceLacetSilk(SwingPoint());
        rope->UpdateRopeLine(SwingPoint());
    }
    eventStartSwing.Invoke();
    _playerStatus = PlayerStatus::Swing;
}

void PlayerProperty::PlayingSwing() {
    if (RopeVantor* rope = Rope()) {
        if (MainCamera::Instance) rope->SetLocationAnchor(MainCamera::Instance->GetLocalSetPointRopeLacet());
        // The negative change shortens the rope: a speed of 2 and a step of 0.02 s would pass
        // -0.04.
        rope->UpdateDistance(-(_speedDragLaocetSilk * engine::Time::fixedDeltaTime()));
        rope->UpdateRopeLine(SwingPoint());
    }
    eventPlayingSwing.Invoke();
}

void PlayerProperty::EndSwing() {
    if (RopeVantor* rope = Rope()) rope->OffRope();
    eventEndSwing.Invoke();
    // Idle only lifts the hold that Swing has on the status; the next physics step of play works
    // out the real one from the velocity.
    _playerStatus = PlayerStatus::Idle;
}

// --- the shot -----------------------------------------------------------------------------------

void PlayerProperty::PlayerAttackBullet() {
    // The level decides whether there is a bullet to spend; when it refuses, or there is no level,
    // no shot is made.
    if (!GameLevelManager::Instance || !GameLevelManager::Instance->LossBulelt(1)) return;
    if (!_bulletAttack) return;
    const engine::Vector3 at = _tfPointAtack ? _tfPointAtack->transform().position() : transform().position();
    engine::GameObject* copy = engine::Instantiate(*_bulletAttack, at, 0.0f);
    if (!copy) return;
    // Play must follow the copy at once, because a bullet's own damage is 0 until it is set. The
    // shot goes along positive x, whichever way the body moves.
    if (auto* bullet = copy->GetComponent<BulletPlayer>()) bullet->Play({1.0f, 0.0f}, _damageBullet);
}

// These names are the keys by which fields and methods are registered, so renaming a member in C++
// must leave its string as it is.
ENGINE_REGISTER(PlayerProperty) {
    t.Field("_damage", &PlayerProperty::_damage)
        .Field("_hp", &PlayerProperty::_hp)
        .Field("_tfPointAtack", &PlayerProperty::_tfPointAtack)
        .Field("_tfPointSwing", &PlayerProperty::_tfPointSwing)
        .Field("_layerCheck", &PlayerProperty::_layerCheck)
        .Field("_bulletAttack", &PlayerProperty::_bulletAttack)
        .Field("_damageBullet", &PlayerProperty::_damageBullet)
        .Field("_speedDragLaocetSilk", &PlayerProperty::_speedDragLaocetSilk)
        .Field("_playerEffectManager", &PlayerProperty::_playerEffectManager)
        .Field("eventStartSwing", &PlayerProperty::eventStartSwing)
        .Field("eventPlayingSwing", &PlayerProperty::eventPlayingSwing)
        .Field("eventEndSwing", &PlayerProperty::eventEndSwing)
        .Field("_eventDamageable", &PlayerProperty::_eventDamageable)
        .Field("_eventDamage", &PlayerProperty::_eventDamage)
        .Field("_eventDie", &PlayerProperty::_eventDie)
        .Field("_colorFlashUndying", &PlayerProperty::_colorFlashUndying)
        .Method("TakeDamage", &PlayerProperty::TakeDamage)
        .Method("StartUndying", &PlayerProperty::StartUndying)
        .Method("EndUndying", &PlayerProperty::EndUndying)
        .Method("SelectionAnimation", &PlayerProperty::SelectionAnimation)
        .Method("StartEffectItemsPower", &PlayerProperty::StartEffectItemsPower)
        .Method("EndEffectItemsPower", &PlayerProperty::EndEffectItemsPower)
        .Interface("ITakeDamage");
}

}  // namespace game
