/*
 * Grants its life through the player, which starts the life effect and then credits the level.
 */
#include "game/pickups/ItemsLife.h"

#include "game/player/PlayerProperty.h"

namespace game {

void ItemsLife::EatItems() {
    if (PlayerProperty::Instance) PlayerProperty::Instance->EffectItems(Effect::Life, 1);
}

ENGINE_REGISTER(ItemsLife) {
    t.Field("_eventEatItems", EventField<ItemsLife>());
}

}  // namespace game
