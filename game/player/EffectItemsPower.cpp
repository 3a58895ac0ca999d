/*
 * Runs the glow for the given seconds; PlayerProperty times the invulnerability on a clock of its
 * own.
 */
#include "game/player/EffectItemsPower.h"

namespace game {

void EffectItemsPower::StartEffect(float timeEffect) {
    Activate();
    _timeEffect = timeEffect;
}

ENGINE_REGISTER(EffectItemsPower) {
    t.Method("StartEffect", &EffectItemsPower::StartEffect);
}

}  // namespace game
