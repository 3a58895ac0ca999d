#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// Pauses the level when the window loses focus or the app is sent to the background during
// play, so that nobody comes back to a run that went on without them. Coming back leaves the
// pause screen up: the player resumes by hand.
class PauseOnFocusLoss : public engine::Behaviour {
    ENGINE_TYPE(PauseOnFocusLoss, engine::Behaviour)
private:
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    // Only a run in play is paused: the menus, the character choice, a death and a pause stay as they are.
    static void PauseWhenPlaying();
};

}  // namespace game
