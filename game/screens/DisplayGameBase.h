#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"

namespace game {

// One in-level screen, shown and hidden as a whole by the screen switcher.
class DisplayGameBase : public engine::Behaviour {
    ENGINE_TYPE(DisplayGameBase, engine::Behaviour)
public:
    Display typeDisplay = Display::Null;

    // Show: the screen's own object becomes active (its enable hooks run inside this call).
    virtual void OnDisplay();
    // Hide: the screen's own object becomes inactive.
    virtual void OffDisplay();
};

}  // namespace game
