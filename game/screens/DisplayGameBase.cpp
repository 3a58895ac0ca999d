/*
 * Shows or hides a screen by switching its whole game object, the default that derived screens
 * extend by calling the base version.
 */
#include "game/screens/DisplayGameBase.h"

namespace game {

void DisplayGameBase::OnDisplay() { gameObject().SetActive(true); }

void DisplayGameBase::OffDisplay() { gameObject().SetActive(false); }

ENGINE_REGISTER(DisplayGameBase) {
    t.Field("typeDisplay", &DisplayGameBase::typeDisplay)
        .Method("OnDisplay", &DisplayGameBase::OnDisplay)
        .Method("OffDisplay", &DisplayGameBase::OffDisplay);
}

}  // namespace game
