#include "game/screens/DisplayGameOver.h"

#include <string>

#include "engine/core/GameObject.h"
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
    if (!GameManager::Instance) return;
    const int best = GameManager::Instance->GetPointBest();
    if (textPointBest) textPointBest->SetText(std::to_string(best));
    const int points = GameLevelManager::Instance ? GameLevelManager::Instance->GetPoint() : 0;
    // Only the endless mode keeps a ranking.
    if (objNewBest)
        objNewBest->SetActive(GameManager::stypeGamePlay == StypeGamePlay::EndLess && points > best && points > 0);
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
        .Field("objNewBest", &DisplayGameOver::objNewBest)
        .Method("EventButtonHome", &DisplayGameOver::EventButtonHome)
        .Method("EventButtonReset", &DisplayGameOver::EventButtonReset);
}

}  // namespace game
