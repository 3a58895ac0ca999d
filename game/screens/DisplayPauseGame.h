#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

// The pause screen: resume, go home, and switch the sound on and off.
class DisplayPauseGame : public DisplayGameBase {
    ENGINE_TYPE(DisplayPauseGame, DisplayGameBase)
public:
    engine::Ref<engine::Image> imageSound;
    engine::Sprite* spriteOnSound = nullptr;
    engine::Sprite* spriteOffSound = nullptr;

    // Shows the screen with the sound picture brought up to date.
    void OnDisplay() override;
    void OffDisplay() override;

    void EventButtonExit();
    // Play resumes (time scale 1, status Playing) before the menu loads.
    void EventButtonHome();
    void EventButtonSound();

private:
    void UpdateSoundPicture();
};

}  // namespace game
