/*
 * Passes its seconds to the player as a float, so a fraction such as 7.5 reaches the effect
 * unrounded.
 */
#include "game/pickups/ItemsMagnet.h"

#include "game/player/PlayerProperty.h"

namespace game {

void ItemsMagnet::EatItems() {
    if (PlayerProperty::Instance) PlayerProperty::Instance->EffectItems(Effect::Magnet, _timeEffect);
}

ENGINE_REGISTER(ItemsMagnet) {
    t.Field("_timeEffect", &ItemsMagnet::_timeEffect).Field("_eventEatItems", EventField<ItemsMagnet>());
}

}  // namespace game
