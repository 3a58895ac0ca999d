#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// The game-over screen: this run's points and the best score, restart or go home.
class DisplayGameOver : public DisplayGameBase {
    ENGINE_TYPE(DisplayGameOver, DisplayGameBase)
public:
    engine::Ref<engine::Text> textPointCurrent;
    engine::Ref<engine::Text> textPointBest;
    // Shown when this endless run beats the best as last saved.
    engine::Ref<engine::GameObject> objNewBest;

    // Shows the screen with the points of the run and the best as last saved.
    void OnDisplay() override;

    void EventButtonHome();
    void EventButtonReset();
};

}  // namespace game
