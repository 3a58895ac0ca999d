#include "game/menus/MoreGame.h"

#include "engine/platform/Browser.h"

namespace game {

void MoreGame::OpenURLofGame() {
    if (URLofGame.empty()) return;
    engine::Browser::OpenURL(URLofGame);
}

ENGINE_REGISTER(MoreGame) {
    t.Field("URLofGame", &MoreGame::URLofGame).Method("OpenURLofGame", &MoreGame::OpenURLofGame);
}

}  // namespace game
