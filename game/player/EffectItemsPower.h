#pragma once

#include "game/player/EffectItemsBase.h"

namespace game {

// The power-up's glow while the player is invulnerable.
class EffectItemsPower : public EffectItemsBase {
    ENGINE_TYPE(EffectItemsPower, EffectItemsBase)
public:
    void StartEffect(float timeEffect);
};

}  // namespace game
