#include "game/screens/DisplayGameOver.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"

namespace game {

void DisplayGameOver::OnDisplay() {
    DisplayGameBase::OnDisplay();
    if (textPointCurrent && GameLevelManager::Instance)
        textPointCurrent->SetText(std::to_string(GameLevelManager::Instance->GetPoint()));
    // The best as last saved, not the list in memory: a record this game over has just put
    // in the list counts as the best only from the next save on.
    if (textPointBest && GameManager::Instance)
        textPointBest->SetText(std::to_string(GameManager::Instance->GetPointBest()));
}

void DisplayGameOver::EventButtonHome() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingMainMenu();
}

void DisplayGameOver::EventButtonReset() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingLevelCurrent();
}

ENGINE_REGISTER(DisplayGameOver) {
    t.Field("textPointCurrent", &DisplayGameOver::textPointCurrent)
        .Field("textPointBest", &DisplayGameOver::textPointBest)
        .Method("EventButtonHome", &DisplayGameOver::EventButtonHome)
        .Method("EventButtonReset", &DisplayGameOver::EventButtonReset);
}

}  // namespace game
