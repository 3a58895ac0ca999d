/*
 * Hands its whole-number amount to the player, which starts the health effect and caps the gain at
 * full.
 */
#include "game/pickups/ItemsHP.h"

#include "game/player/PlayerProperty.h"

namespace game {

void ItemsHP::EatItems() {
    if (PlayerProperty::Instance) PlayerProperty::Instance->EffectItems(Effect::Hp, _hPPluss);
}

ENGINE_REGISTER(ItemsHP) {
    t.Field("_hPPluss", &ItemsHP::_hPPluss).Field("_eventEatItems", EventField<ItemsHP>());
}

}  // namespace game
