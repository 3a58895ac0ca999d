#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace game {

class MenuNotice;

// A button that opens one fixed web address (the store page of another game, say).
class MoreGame : public engine::Behaviour {
    ENGINE_TYPE(MoreGame, engine::Behaviour)
public:
    std::string URLofGame;
    // Told when no browser could be opened (optional).
    engine::Ref<MenuNotice> _menuNotice;

    // An empty address does nothing; only http(s) ones are opened.
    void OpenURLofGame();
};

}  // namespace game
