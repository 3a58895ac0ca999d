/*
 * Shows the health effect; the amount is unused because PlayerProperty adds the health.
 */
#include "game/player/EffectItemsHp.h"

namespace game {

void EffectItemsHp::StartEffect(int) {
    Activate();
}

ENGINE_REGISTER(EffectItemsHp) {
    t.Method("StartEffect", &EffectItemsHp::StartEffect);
}

}  // namespace game
