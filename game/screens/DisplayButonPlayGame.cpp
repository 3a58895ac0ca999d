/*
 * Forwards the pause and shop buttons to the level manager, which does the actual work; without a
 * manager a press does nothing.
 */
#include "game/screens/DisplayButonPlayGame.h"

#include "game/core/GameLevelManager.h"

namespace game {

void DisplayButonPlayGame::PauseGame() {
    if (GameLevelManager::Instance) GameLevelManager::Instance->EventONPauseGame();
}

void DisplayButonPlayGame::ShopGame() {
    if (GameLevelManager::Instance) GameLevelManager::Instance->EventONShopGame();
}

ENGINE_REGISTER(DisplayButonPlayGame) {
    t.Method("PauseGame", &DisplayButonPlayGame::PauseGame).Method("ShopGame", &DisplayButonPlayGame::ShopGame);
}

}  // namespace game
