/*
 * Finds a level's screens by kind and switches them on or off through their virtual OnDisplay and
 * OffDisplay, so each screen's own refresh code runs. The latest instance to wake is the one
 * reached through Instance.
 */
#include "game/screens/DisplayLevelManager.h"

namespace game {

void DisplayLevelManager::Awake() { Instance = this; }

void DisplayLevelManager::OnDestroy() {
    // Clears the pointer only if it is still this object's, so a late destroy can't wipe out a
    // newer instance.
    if (Instance == this) Instance = nullptr;
}

DisplayGameBase* DisplayLevelManager::Find(Display kind) const {
    // Empty or destroyed entries in the list are skipped.
    for (const auto& screen : _listDisplayGame)
        if (screen && screen->typeDisplay == kind) return screen.Get();
    return nullptr;
}

void DisplayLevelManager::ONDisplay(Display _displayON) {
    if (DisplayGameBase* screen = Find(_displayON)) screen->OnDisplay();
}

void DisplayLevelManager::OFFDisplay(Display _displayOFF) {
    if (DisplayGameBase* screen = Find(_displayOFF)) screen->OffDisplay();
}

void DisplayLevelManager::OFFAllDisplay() {
    // Hiding may run screens' disable hooks; copy so a hook cannot change what we walk.
    const auto screens = _listDisplayGame;
    for (const auto& screen : screens)
        if (screen) screen->OffDisplay();
}

ENGINE_REGISTER(DisplayLevelManager) {
    t.Field("_listDisplayGame", &DisplayLevelManager::_listDisplayGame)
        .Method("ONDisplay", &DisplayLevelManager::ONDisplay)
        .Method("OFFDisplay", &DisplayLevelManager::OFFDisplay)
        .Method("OFFAllDisplay", &DisplayLevelManager::OFFAllDisplay);
}

}  // namespace game
