#pragma once

#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace game {

// The screen after a lost life, while the level waits to bring the player back: play on at
// once, restart the level, or go home.
class DisplayGameLoss : public DisplayGameBase {
    ENGINE_TYPE(DisplayGameLoss, DisplayGameBase)
public:
    void EventButtonHome();
    void EventButtonPlay();
    void EventButtonResetGame();
};

}  // namespace game
