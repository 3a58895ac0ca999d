#pragma once

#include "game/pickups/ItemsBase.h"

namespace game {

// A gold coin: its gold goes to the run's total.
class ItemsGold : public ItemsBase {
    ENGINE_TYPE(ItemsGold, ItemsBase)
private:
    void EatItems() override;
    int _gold = 1;
};

}  // namespace game
