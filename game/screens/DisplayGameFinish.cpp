/*
 * Fills in the finish screen and keeps the count of gift openings. Showing it turns the remaining
 * lives into stars, and that one number sets the star pictures, the saved result and the openings.
 * Gift boxes then read the count and use it up through OpenCheat, while gold changes arrive
 * through a listener registered in Awake.
 */
#include "game/screens/DisplayGameFinish.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameLevelManager.h"
#include "game/core/LoadingScenes.h"

namespace game {

void DisplayGameFinish::Awake() {
    // Registered with this object as owner, since the lambda captures a raw this pointer.
    if (GameLevelManager::Instance)
        GameLevelManager::Instance->AddEventUpdateGold([this](int gold) { UpdateGold(gold); }, this);
}

void DisplayGameFinish::UpdateGold(int _gold) {
    if (_textGold) _textGold->SetText(std::to_string(_gold));
}

// Stars are the lives left, held to 0 to 3: five lives still give 3 stars, and without a level
// manager the result is 0.
int DisplayGameFinish::MathStarGame() const {
    return std::clamp(GameLevelManager::Instance ? GameLevelManager::Instance->GetLife() : 0, 0, 3);
}

void DisplayGameFinish::UpdateStarData(int _star) {
    if (!LoadingScenes::Instance) return;
    const std::string& key = LoadingScenes::Instance->levelLoadingCurrent();
    if (key.empty()) return;  // a level started without the loader has nowhere to keep stars
    // Only a better result is written. A saved 3 survives a replay worth 2, and a level with no
    // entry reads as 0, so its first star is saved.
    if (engine::PlayerPrefs::GetInt(key, 0) < _star) engine::PlayerPrefs::SetInt(key, _star);
}

void DisplayGameFinish::ShowTurns() {
    if (!_textNotificationCheat) return;
    _textNotificationCheat->SetText("You have " + std::to_string(_numberCheatOpen) + " turn to open the gift box.");
}

void DisplayGameFinish::OnDisplay() {
    // Activates the object first, so enable hooks run before the texts and the opening count below
    // are set.
    DisplayGameBase::OnDisplay();
    if (_textPoint && GameLevelManager::Instance) _textPoint->SetText(std::to_string(GameLevelManager::Instance->GetPoint()));
    const int stars = MathStarGame();
    // Assigned afresh on each showing, so openings left over from an earlier one don't carry over.
    _numberCheatOpen = stars;
    engine::Image* places[] = {_imageStar_1.Get(), _imageStar_2.Get(), _imageStar_3.Get()};
    // With 2 stars, places 0 and 1 get the unlocked sprite and place 2 the locked one.
    for (int i = 0; i < 3; ++i)
        if (places[i]) places[i]->SetSprite(i < stars ? _spriteStarUnlock : _spriteStarLock);
    if (stars >= 1) UpdateStarData(stars);
    // Next is hidden when the loader reports no further level, or when there is no loader.
    if (_objNext) _objNext->SetActive(LoadingScenes::Instance && LoadingScenes::Instance->CheckLevelNext());
    if (_numberCheatOpen <= 0) {
        if (_textNotificationCheat) _textNotificationCheat->SetText("You can not open gifts");
    } else {
        ShowTurns();
    }
}

void DisplayGameFinish::OpenCheat() {
    // The count never drops below zero. Starting from 2, the first call leaves 1 and shows the
    // turns left; the second leaves 0 and shows the expired text.
    if (_numberCheatOpen > 0) --_numberCheatOpen;
    if (_numberCheatOpen > 0) ShowTurns();
    else if (_textNotificationCheat) _textNotificationCheat->SetText("You have expired gifts");
}

void DisplayGameFinish::EventButtonHome() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingMainMenu();
}

void DisplayGameFinish::EventButtonResetLevel() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingLevelCurrent();
}

void DisplayGameFinish::EventButtonNext() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingLevelNext();
}

ENGINE_REGISTER(DisplayGameFinish) {
    t.Field("_spriteStarUnlock", &DisplayGameFinish::_spriteStarUnlock)
        .Field("_spriteStarLock", &DisplayGameFinish::_spriteStarLock)
        .Field("_imageStar_1", &DisplayGameFinish::_imageStar_1)
        .Field("_imageStar_2", &DisplayGameFinish::_imageStar_2)
        .Field("_imageStar_3", &DisplayGameFinish::_imageStar_3)
        .Field("_textPoint", &DisplayGameFinish::_textPoint)
        .Field("_textGold", &DisplayGameFinish::_textGold)
        .Field("_objNext", &DisplayGameFinish::_objNext)
        .Field("_textNotificationCheat", &DisplayGameFinish::_textNotificationCheat)
        .Method("OpenCheat", &DisplayGameFinish::OpenCheat)
        .Method("EventButtonHome", &DisplayGameFinish::EventButtonHome)
        .Method("EventButtonResetLevel", &DisplayGameFinish::EventButtonResetLevel)
        .Method("EventButtonNext", &DisplayGameFinish::EventButtonNext);
}

}  // namespace game
