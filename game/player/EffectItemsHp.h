#pragma once

#include "game/player/EffectItemsBase.h"

namespace game {

// The look of a health pickup on the player, for its own scene-set time.
class EffectItemsHp : public EffectItemsBase {
    ENGINE_TYPE(EffectItemsHp, EffectItemsBase)
public:
    void StartEffect(int);
};

}  // namespace game
