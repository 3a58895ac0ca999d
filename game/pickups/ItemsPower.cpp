/*
 * Sends whole seconds through the int overload of EffectItems; the player uses them for both glow
 * and invulnerability.
 */
#include "game/pickups/ItemsPower.h"

#include "game/player/PlayerProperty.h"

namespace game {

void ItemsPower::EatItems() {
    if (PlayerProperty::Instance) PlayerProperty::Instance->EffectItems(Effect::Power, _timeEffect);
}

ENGINE_REGISTER(ItemsPower) {
    t.Field("_timeEffect", &ItemsPower::_timeEffect).Field("_eventEatItems", EventField<ItemsPower>());
}

}  // namespace game
