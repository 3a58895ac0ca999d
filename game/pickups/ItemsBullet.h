#pragma once

#include "game/pickups/ItemsBase.h"

namespace game {

// Bullets; the same amount comes as health too, through the health effect.
class ItemsBullet : public ItemsBase {
    ENGINE_TYPE(ItemsBullet, ItemsBase)
private:
    void EatItems() override;
    int _bulletPluss = 3;
};

}  // namespace game
