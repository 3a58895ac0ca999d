#pragma once

#include "game/player/EffectItemsBase.h"

namespace game {

// A bubble around the player: the first damageable thing that comes into it takes 1000 damage,
// and the shield is spent.
class EffectItemsShield : public EffectItemsBase {
    ENGINE_TYPE(EffectItemsShield, EffectItemsBase)
public:
    static constexpr int kStrikeDamage = 1000;  // more than any health: the target dies

    void StartEffect(float timeEffect);

private:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
