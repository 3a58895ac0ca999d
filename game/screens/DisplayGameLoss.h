#pragma once

#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace game {

// The screen after a lost life, while the level waits to bring the player back. The shipped one is
// a notice without buttons, so a tap meant for the rope can never end or restart the run; the
// handlers (play on at once, restart the level, go home) stay for screens that want buttons.
class DisplayGameLoss : public DisplayGameBase {
    ENGINE_TYPE(DisplayGameLoss, DisplayGameBase)
public:
    void EventButtonHome();
    void EventButtonPlay();
    void EventButtonResetGame();
};

}  // namespace game
