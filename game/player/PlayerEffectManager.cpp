/*
 * Passes the player's start calls on to the matching effect components, and can look them up or
 * stop them together. Each reference is optional: a start without its component does nothing here,
 * while the health, life or invulnerability that PlayerProperty grants still applies. The clocks
 * live in the effects themselves, so no running state is kept here.
 */
#include "game/player/PlayerEffectManager.h"

#include "engine/core/GameObject.h"
#include "game/player/EffectItemsHp.h"
#include "game/player/EffectItemsLife.h"
#include "game/player/EffectItemsMagnet.h"
#include "game/player/EffectItemsPower.h"
#include "game/player/EffectItemsShield.h"

namespace game {

void PlayerEffectManager::StartItemsHpEffect(int _hpPLuss) {
    if (_effectItemsHp) _effectItemsHp->StartEffect(_hpPLuss);
}

void PlayerEffectManager::StartItemsLifeEffect(int _life) {
    if (_effectItemsLife) _effectItemsLife->StartEffect(_life);
}

void PlayerEffectManager::StartItemsMagnetEffect(float _timeEffect) {
    if (_effectItemsMagnet) _effectItemsMagnet->StartEffect(_timeEffect);
}

void PlayerEffectManager::StartItemsPowerEffect(float _timeEffect) {
    if (_effectItemsPower) _effectItemsPower->StartEffect(_timeEffect);
}

void PlayerEffectManager::StartItemsShieldEffect(float _timeEffect) {
    if (_effectItemsShield) _effectItemsShield->StartEffect(_timeEffect);
}

void PlayerEffectManager::Reset() { StopAllEffect(); }

void PlayerEffectManager::StopAllEffect() {
    // The shared base type lets one loop handle the five kinds; a new effect must be added here
    // and in EffectOf as well.
    EffectItemsBase* all[] = {_effectItemsHp.Get(), _effectItemsLife.Get(), _effectItemsMagnet.Get(),
                              _effectItemsPower.Get(), _effectItemsShield.Get()};
    // The objects are switched off directly because Stop is protected in EffectItemsBase; the
    // result is the same.
    for (EffectItemsBase* effect : all)
        if (effect) effect->gameObject().SetActive(false);
}

// The const base pointer lets a caller read the running state and the time left, but not start or
// stop the effect.
const EffectItemsBase* PlayerEffectManager::EffectOf(Effect effect) const {
    switch (effect) {
        case Effect::Hp: return _effectItemsHp.Get();
        case Effect::Life: return _effectItemsLife.Get();
        case Effect::Magnet: return _effectItemsMagnet.Get();
        case Effect::Shield: return _effectItemsShield.Get();
        case Effect::Power: return _effectItemsPower.Get();
    }
    // Reached when the value matches none of the cases above.
    return nullptr;
}

ENGINE_REGISTER(PlayerEffectManager) {
    t.Field("_effectItemsHp", &PlayerEffectManager::_effectItemsHp)
        .Field("_effectItemsLife", &PlayerEffectManager::_effectItemsLife)
        .Field("_effectItemsMagnet", &PlayerEffectManager::_effectItemsMagnet)
        .Field("_effectItemsPower", &PlayerEffectManager::_effectItemsPower)
        .Field("_effectItemsShield", &PlayerEffectManager::_effectItemsShield)
        .Method("Reset", &PlayerEffectManager::Reset);
}

}  // namespace game
