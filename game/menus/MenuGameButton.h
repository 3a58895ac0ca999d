#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

class MenuSelectionMap;
class MenuNotice;
class RateAchievements;

// The main menu's buttons: endless play, the map of cities, web links, sound, erasing the save, the ranking.
class MenuGameButton : public engine::Behaviour {
    ENGINE_TYPE(MenuGameButton, engine::Behaviour)
public:
    void BT_PlayGameEndLess();
    // Level mode: the map of cities comes up and the banner goes.
    void BT_PlayGameLevel();
    // Opens http(s) addresses only; an empty one does nothing.
    void BT_LoadingLinkGame(const std::string& linkGame);
    void BT_Sound();
    // Gold 0 and every saved key gone, then a notice that says so.
    void EventButtonResetGame();
    void EventButtonRateAchievements();

private:
    void Start() override;
    void UpdateSoundPicture();

    engine::Sprite* _spriteOnSound = nullptr;
    engine::Sprite* _spriteOffSound = nullptr;
    engine::Ref<engine::Image> _imageBT_Sound;
    engine::Ref<MenuSelectionMap> _menuSelectionMap;
    engine::Ref<RateAchievements> _rateAchievements;
    // Says on screen that the progress is erased, or that no browser could be opened.
    engine::Ref<MenuNotice> _menuNotice;
};

}  // namespace game
