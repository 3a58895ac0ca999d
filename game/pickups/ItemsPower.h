#pragma once

#include "game/pickups/ItemsBase.h"

namespace game {

// The power effect for its whole seconds: the player cannot be hurt.
class ItemsPower : public ItemsBase {
    ENGINE_TYPE(ItemsPower, ItemsBase)
private:
    void EatItems() override;
    int _timeEffect = 5;  // whole seconds
};

}  // namespace game
