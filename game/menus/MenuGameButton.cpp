/*
 * Connects the main menu's buttons to the managers and panels that do the work. The two play
 * buttons set the static game mode first, then load the endless scene or open the map. Whether
 * sound is on is not stored here: the toggle and the picture both read it from SoundGameManager's
 * volume. Managers and panels may be absent, and a handler then skips the steps that need them.
 */
#include "game/menus/MenuGameButton.h"

#include "engine/platform/Browser.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/core/Enum.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/ads/AdmobManager.h"
#include "game/menus/MenuSelectionMap.h"
#include "game/menus/MenuNotice.h"
#include "game/menus/RateAchievements.h"
#include "game/sound/SoundGameManager.h"

namespace game {

void MenuGameButton::Start() { UpdateSoundPicture(); }

void MenuGameButton::BT_PlayGameEndLess() {
    // Set before the load is requested, so the mode is already in place when the endless scene
    // comes up.
    GameManager::stypeGamePlay = StypeGamePlay::EndLess;
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingLevelGame("Game Endless");
}

void MenuGameButton::BT_PlayGameLevel() {
    // Only the mode is settled here; the level itself is picked later, on a city's board.
    GameManager::stypeGamePlay = StypeGamePlay::Level;
    if (_menuSelectionMap) _menuSelectionMap->ShowDisplay();
    // MenuSelectionMap::EventButtonHome is the counterpart that shows the banner again.
    if (AdmobManager::Instance) AdmobManager::Instance->HideBanner();
}

void MenuGameButton::BT_LoadingLinkGame(const std::string& linkGame) {
    if (linkGame.empty()) return;
    if (!engine::Browser::OpenURL(linkGame) && _menuNotice) _menuNotice->Show(MenuNotice::kNoBrowser);
}

void MenuGameButton::BT_Sound() {
    // Any volume other than 0 counts as on: from 0.4 a press asks for 0, and the next one asks for
    // 1, not 0.4.
    if (SoundGameManager* sound = SoundGameManager::Instance)
        sound->CustomVolumeSound(sound->GetVolumeCurrent() != 0.0f ? 0.0f : 1.0f);
    // Has to follow the change, since the picture is chosen from the current volume.
    UpdateSoundPicture();
}

void MenuGameButton::EventButtonResetGame() {
    // With no GameManager nothing is erased, so the notice must not claim it.
    if (!GameManager::Instance) return;
    GameManager::Instance->ResetGame();
    if (_menuNotice) _menuNotice->Show(MenuNotice::kErased);
}

void MenuGameButton::EventButtonRateAchievements() {
    if (_rateAchievements) _rateAchievements->ShowDisplay();
}

void MenuGameButton::UpdateSoundPicture() {
    if (!_imageBT_Sound || !SoundGameManager::Instance) return;
    _imageBT_Sound->SetSprite(SoundGameManager::Instance->GetVolumeCurrent() != 0.0f ? _spriteOnSound : _spriteOffSound);
}

ENGINE_REGISTER(MenuGameButton) {
    t.Field("_spriteOnSound", &MenuGameButton::_spriteOnSound)
        .Field("_spriteOffSound", &MenuGameButton::_spriteOffSound)
        .Field("_imageBT_Sound", &MenuGameButton::_imageBT_Sound)
        .Field("_menuSelectionMap", &MenuGameButton::_menuSelectionMap)
        .Field("_rateAchievements", &MenuGameButton::_rateAchievements)
        .Field("_menuNotice", &MenuGameButton::_menuNotice)
        .Method("BT_PlayGameEndLess", &MenuGameButton::BT_PlayGameEndLess)
        .Method("BT_PlayGameLevel", &MenuGameButton::BT_PlayGameLevel)
        .Method("BT_LoadingLinkGame", &MenuGameButton::BT_LoadingLinkGame)
        .Method("BT_Sound", &MenuGameButton::BT_Sound)
        .Method("EventButtonResetGame", &MenuGameButton::EventButtonResetGame)
        .Method("EventButtonRateAchievements", &MenuGameButton::EventButtonRateAchievements);
}

}  // namespace game
