#pragma once

#include "game/pickups/ItemsBase.h"

namespace game {

// Health, up to full.
class ItemsHP : public ItemsBase {
    ENGINE_TYPE(ItemsHP, ItemsBase)
private:
    void EatItems() override;
    int _hPPluss = 20;
};

}  // namespace game
