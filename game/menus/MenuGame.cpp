/*
 * Fires the bound start event from Start and ties the ad banner to its own enabled state, when
 * there is an AdmobManager.
 */
#include "game/menus/MenuGame.h"

#include "game/ads/AdmobManager.h"

namespace game {

void MenuGame::Start() { _eventStartGame.Invoke(); }

void MenuGame::OnEnable() {
    if (AdmobManager::Instance) AdmobManager::Instance->ShowBanner();
}

void MenuGame::OnDisable() {
    if (AdmobManager::Instance) AdmobManager::Instance->HideBanner();
}

ENGINE_REGISTER(MenuGame) { t.Field("_eventStartGame", &MenuGame::_eventStartGame); }

}  // namespace game
