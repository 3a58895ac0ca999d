/*
 * Shows the life effect; the count is unused because PlayerProperty credits the level.
 */
#include "game/player/EffectItemsLife.h"

namespace game {

void EffectItemsLife::StartEffect(int) {
    Activate();
}

ENGINE_REGISTER(EffectItemsLife) {
    t.Method("StartEffect", &EffectItemsLife::StartEffect);
}

}  // namespace game
