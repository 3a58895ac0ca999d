#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"

namespace game {

class EffectItemsBase;
class EffectItemsHp;
class EffectItemsLife;
class EffectItemsMagnet;
class EffectItemsPower;
class EffectItemsShield;

// Starts the player's five power-up effects; each sits on an object of its own that moves with
// the player.
class PlayerEffectManager : public engine::Behaviour {
    ENGINE_TYPE(PlayerEffectManager, engine::Behaviour)
public:
    void StartItemsHpEffect(int _hpPLuss);
    void StartItemsLifeEffect(int _life);
    void StartItemsMagnetEffect(float _timeEffect);
    void StartItemsPowerEffect(float _timeEffect);
    void StartItemsShieldEffect(float _timeEffect);
    void Reset();

    // The component that runs an effect, or null when the scene left it out.
    const EffectItemsBase* EffectOf(Effect effect) const;

private:
    void StopAllEffect();

    engine::Ref<EffectItemsHp> _effectItemsHp;
    engine::Ref<EffectItemsLife> _effectItemsLife;
    engine::Ref<EffectItemsMagnet> _effectItemsMagnet;
    engine::Ref<EffectItemsPower> _effectItemsPower;
    engine::Ref<EffectItemsShield> _effectItemsShield;
};

}  // namespace game
