#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Reflection.h"

namespace game {

// The main menu's start: its opening event, and the banner while the menu is up.
class MenuGame : public engine::Behaviour {
    ENGINE_TYPE(MenuGame, engine::Behaviour)
private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::BoundEvent<> _eventStartGame;
};

}  // namespace game
