/*
 * Passes the configured address to the browser and shows the notice if that fails; an empty
 * address ends before either step.
 */
#include "game/menus/MoreGame.h"

#include "engine/platform/Browser.h"
#include "game/menus/MenuNotice.h"

namespace game {

void MoreGame::OpenURLofGame() {
    if (URLofGame.empty()) return;
    if (!engine::Browser::OpenURL(URLofGame) && _menuNotice) _menuNotice->Show(MenuNotice::kNoBrowser);
}

ENGINE_REGISTER(MoreGame) {
    t.Field("URLofGame", &MoreGame::URLofGame)
        .Field("_menuNotice", &MoreGame::_menuNotice).Method("OpenURLofGame", &MoreGame::OpenURLofGame);
}

}  // namespace game
