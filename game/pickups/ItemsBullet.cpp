/*
 * Gives one amount twice when the pickup is collected: first to the player as health, then to the
 * level as bullets, each skipped when its instance is null.
 */
#include "game/pickups/ItemsBullet.h"

#include "game/core/GameLevelManager.h"
#include "game/player/PlayerProperty.h"

namespace game {

void ItemsBullet::EatItems() {
    if (PlayerProperty::Instance) PlayerProperty::Instance->EffectItems(Effect::Hp, _bulletPluss);
    if (GameLevelManager::Instance) GameLevelManager::Instance->PlussBulelt(_bulletPluss);
}

ENGINE_REGISTER(ItemsBullet) {
    t.Field("_bulletPluss", &ItemsBullet::_bulletPluss).Field("_eventEatItems", EventField<ItemsBullet>());
}

}  // namespace game
