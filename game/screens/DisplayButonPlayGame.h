#pragma once

#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace game {

// The in-play buttons: pause, and the shop.
class DisplayButonPlayGame : public DisplayGameBase {
    ENGINE_TYPE(DisplayButonPlayGame, DisplayGameBase)
public:
    void PauseGame();
    void ShopGame();
};

}  // namespace game
