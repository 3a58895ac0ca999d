#pragma once

#include "game/pickups/ItemsBase.h"

namespace game {

// One extra life, always exactly one.
class ItemsLife : public ItemsBase {
    ENGINE_TYPE(ItemsLife, ItemsBase)
private:
    void EatItems() override;
};

}  // namespace game
