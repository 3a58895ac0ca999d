/*
 * Turns both a lost focus and a move to the background into one pause request to the current
 * level.
 */
#include "game/core/PauseOnFocusLoss.h"

#include "game/core/Enum.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"

namespace game {

void PauseOnFocusLoss::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) PauseWhenPlaying();
}

void PauseOnFocusLoss::OnApplicationPause(bool paused) {
    if (paused) PauseWhenPlaying();
}

void PauseOnFocusLoss::PauseWhenPlaying() {
    // Instance starts as null, so the status alone does not prove there is a level.
    if (GameManager::gameStatus != GameStatus::Playing || !GameLevelManager::Instance) return;
    GameLevelManager::Instance->EventONPauseGame();
}

ENGINE_REGISTER(PauseOnFocusLoss) {}

}  // namespace game
