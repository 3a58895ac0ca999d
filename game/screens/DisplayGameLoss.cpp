/*
 * Passes each button of the lost-life screen to its owner: playing on goes to the level manager,
 * which resets the life within the running level, while restart and home go through the scene
 * loader.
 */
#include "game/screens/DisplayGameLoss.h"

#include "game/core/GameLevelManager.h"
#include "game/core/LoadingScenes.h"

namespace game {

void DisplayGameLoss::EventButtonHome() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingMainMenu();
}

void DisplayGameLoss::EventButtonPlay() {
    if (GameLevelManager::Instance) GameLevelManager::Instance->ResetLife();
}

void DisplayGameLoss::EventButtonResetGame() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingLevelCurrent();
}

ENGINE_REGISTER(DisplayGameLoss) {
    t.Method("EventButtonHome", &DisplayGameLoss::EventButtonHome)
        .Method("EventButtonPlay", &DisplayGameLoss::EventButtonPlay)
        .Method("EventButtonResetGame", &DisplayGameLoss::EventButtonResetGame);
}

}  // namespace game
