#pragma once

#include "game/pickups/ItemsBase.h"

namespace game {

// The shield effect for its time: the first damageable thing it meets dies.
class ItemsShield : public ItemsBase {
    ENGINE_TYPE(ItemsShield, ItemsBase)
private:
    void EatItems() override;
    float _timeEffect = 10.0f;  // seconds
};

}  // namespace game
