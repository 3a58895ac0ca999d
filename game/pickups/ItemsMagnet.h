#pragma once

#include "game/pickups/ItemsBase.h"

namespace game {

// The magnet effect for its time: pickups fly to the player.
class ItemsMagnet : public ItemsBase {
    ENGINE_TYPE(ItemsMagnet, ItemsBase)
private:
    void EatItems() override;
    float _timeEffect = 8.0f;  // seconds
};

}  // namespace game
