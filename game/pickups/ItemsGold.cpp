/*
 * Adds the coin's gold to the level when the coin is collected, or does nothing without a level.
 */
#include "game/pickups/ItemsGold.h"

#include "game/core/GameLevelManager.h"

namespace game {

void ItemsGold::EatItems() {
    if (GameLevelManager::Instance) GameLevelManager::Instance->PlussGold(_gold);
}

ENGINE_REGISTER(ItemsGold) {
    t.Field("_gold", &ItemsGold::_gold).Field("_eventEatCoint", EventField<ItemsGold>());
}

}  // namespace game
