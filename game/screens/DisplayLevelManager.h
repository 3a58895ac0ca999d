#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace game {

// The level's screen switcher: shows and hides screens by their kind.
class DisplayLevelManager : public engine::Behaviour {
    ENGINE_TYPE(DisplayLevelManager, engine::Behaviour)
public:
    static inline DisplayLevelManager* Instance = nullptr;

    // The first screen of that kind in the list, only; no match does nothing.
    void ONDisplay(Display _displayON);
    void OFFDisplay(Display _displayOFF);
    // Every screen of the list, already hidden ones included.
    void OFFAllDisplay();

private:
    void Awake() override;
    void OnDestroy() override;
    DisplayGameBase* Find(Display kind) const;

    std::vector<engine::Ref<DisplayGameBase>> _listDisplayGame;
};

}  // namespace game
