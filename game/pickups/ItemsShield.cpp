/*
 * Sends its seconds to the player as a float; the player only forwards them to the shield effect.
 */
#include "game/pickups/ItemsShield.h"

#include "game/player/PlayerProperty.h"

namespace game {

void ItemsShield::EatItems() {
    if (PlayerProperty::Instance) PlayerProperty::Instance->EffectItems(Effect::Shield, _timeEffect);
}

ENGINE_REGISTER(ItemsShield) {
    t.Field("_timeEffect", &ItemsShield::_timeEffect).Field("_eventEatItems", EventField<ItemsShield>());
}

}  // namespace game
