/*
 * Runs the health, death, invulnerability and contact damage that the enemy kinds build on. Damage
 * goes through TakeDamage, which raises either the hit event or the death event; an
 * invulnerability is started from outside, counted down in FixedUpdate and ended by the clock or a
 * reset. ResetObject restores health, layer and animator but leaves enemyStatus to the kinds,
 * which must set it themselves.
 */
#include "game/enemies/EnemyManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/ContactRules.h"
#include "game/core/GameManager.h"
#include "game/core/LayerManager.h"

namespace game {

bool EnemyManager::Playing() { return GameManager::gameStatus == GameStatus::Playing; }

void EnemyManager::Awake() {
    _animator = GetComponent<engine::Animator>();
    _sprite = GetComponentInChildren<engine::SpriteRenderer>();
}

void EnemyManager::Start() { _hpCurrent = Hp; }

void EnemyManager::ResetObject() {
    // A virtual call: the kinds that flash put their sprite's own colour back here, even when no
    // invulnerability was running.
    EndEnemyUndying();
    _hpCurrent = Hp;
    // A death bound to HideObject switched the whole object off: a segment shown again brings
    // its enemies back.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    if (_animator) {
        _animator->Rebind();
        _animator->Update(0.0f);
    }
}

void EnemyManager::FixedUpdate() {
    if (!Playing() || !isUndying) return;
    _timeEffectUndyingCurrent += engine::Time::fixedDeltaTime();
    StayEffectUndying();
    // The test is strict, so a step that lands exactly on the length still counts as invulnerable.
    if (_timeEffectUndying < _timeEffectUndyingCurrent) EndEnemyUndying();
}

// With 20 health and hits of 10, the first leaves 10 and raises TakeDamageEvent; the second
// reaches 0 and raises only DieEvent. isUndying is not consulted here.
void EnemyManager::TakeDamage(int damege) {
    if (enemyStatus == EnemyStatus::Die) return;
    _hpCurrent -= damege;
    if (_hpCurrent > 0) {
        TakeDamageEvent.Invoke(damege);
        return;
    }
    _hpCurrent = 0;
    // Set before DieEvent goes out, so a listener that deals damage again is turned away at the
    // top and the death counts once.
    enemyStatus = EnemyStatus::Die;
    ++_deathCount;
    DieEvent.Invoke();
}

void EnemyManager::StartEnemyUndying(float timeUndying) {
    isUndying = true;
    // A shorter one than what is still to run changes nothing but the layer.
    if (timeUndying > _timeEffectUndying - _timeEffectUndyingCurrent) {
        _timeEffectUndying = timeUndying;
        _timeEffectUndyingCurrent = 0.0f;
    }
    gameObject().SetLayer(LayerManager::layerIgnoreEnemy);
}

void EnemyManager::EndEnemyUndying() {
    isUndying = false;
    _timeEffectUndyingCurrent = 0.0f;
    gameObject().SetLayer(LayerManager::layerEnemy);
}

void EnemyManager::HideObject() { gameObject().SetActive(false); }

void EnemyManager::EffectEnemyDie(engine::Prefab* objEffect) {
    if (!objEffect) return;
    engine::Instantiate(*objEffect, transform().position(), 0.0f);
}

void EnemyManager::FlashSprite(engine::Color flash, engine::Color entry) const {
    if (!_sprite) return;
    // The clock is whole steps of a float step (25 x 0.02f reads 0.49999999): a step that lands
    // on a tenth must count as that tenth.
    const auto n = static_cast<long long>(engine::Time::fixedTime() * 10.0 + 1e-6);
    _sprite->SetColor(n % 2 == 0 ? flash : entry);
}

void EnemyManager::SetShown(bool shown) {
    if (_sprite) _sprite->SetEnabled(shown);
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(shown);
    // A disabled behaviour gets no physics steps, so a hidden enemy's timers and path stand still
    // until it is shown again.
    SetEnabled(shown);
}

void EnemyManager::HurtPlayer(engine::Collider2D& other) const {
    engine::GameObject& hit = BodyObjectOf(other);
    // A player moved to another layer takes no contact damage.
    if (hit.layer() != LayerManager::layerPlayer) return;
    if (auto* target = hit.GetComponent<ITakeDamage>()) target->TakeDamage(_damage);
}

float EnemyManager::DrawTimeAttack(engine::Vector2 limits) { return engine::Random::Range(limits.x, limits.y); }

void EnemyManager::SpawnShot(engine::Prefab* shot) const {
    if (!shot) return;
    if (engine::GameObject* copy = engine::Instantiate(*shot)) copy->transform().SetPosition(transform().position());
}

// The methods are registered through the base, but pointers to virtual members still reach the
// override of the actual kind, so a death bound to HideObject hides each kind in its own way.
ENGINE_REGISTER(EnemyManager) {
    t.Field("_damage", &EnemyManager::_damage)
        .Field("Hp", &EnemyManager::Hp)
        .Field("enemyStatus", &EnemyManager::enemyStatus)
        .Field("TakeDamageEvent", &EnemyManager::TakeDamageEvent)
        .Field("DieEvent", &EnemyManager::DieEvent)
        .Method("ActivitedObject", &EnemyManager::ActivitedObject)
        .Method("ResetObject", &EnemyManager::ResetObject)
        .Method("TakeDamage", &EnemyManager::TakeDamage)
        .Method("StartEnemyUndying", &EnemyManager::StartEnemyUndying)
        .Method("EndEnemyUndying", &EnemyManager::EndEnemyUndying)
        .Method("HideObject", &EnemyManager::HideObject)
        .Method("EffectEnemyDie", &EnemyManager::EffectEnemyDie)
        .Interface("IObjectActivited")
        .Interface("IResetObject")
        .Interface("ITakeDamage");
}

}  // namespace game
