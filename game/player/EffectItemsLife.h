#pragma once

#include "game/player/EffectItemsBase.h"

namespace game {

// The look of an extra life on the player, for its own scene-set time.
class EffectItemsLife : public EffectItemsBase {
    ENGINE_TYPE(EffectItemsLife, EffectItemsBase)
public:
    void StartEffect(int);
};

}  // namespace game
