/*
 * Turns a character's stored key into the card's lock, and a tap into a choice or an offer. Both
 * paths read the key afresh from PlayerPrefs, so the card keeps no unlocked flag of its own; the
 * parent screen calls UdpateIcon after a purchase to bring the lock up to date.
 */
#include "game/screens/IconCharacterSelection.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/screens/DisplayLevelManager.h"
#include "game/screens/DisplaySelectionCharacter.h"

namespace game {

void IconCharacterSelection::Awake() {
    _displaySelectionCharacter = gameObject().GetComponentInParent<DisplaySelectionCharacter>();
}

void IconCharacterSelection::UdpateIcon() {
    // A missing key reads as the default 0, so a character that was never bought shows the lock.
    UpdateIconUnlock(engine::PlayerPrefs::GetInt(DisplaySelectionCharacter::StringPlayerStype(_playStype), 0) == 0);
}

void IconCharacterSelection::UpdateIconUnlock(bool isUnlock) {
    if (objIconUnlock) objIconUnlock->SetActive(isUnlock);
}

void IconCharacterSelection::SelectionCharacter() {
    // Only a stored 1 counts as bought.
    if (engine::PlayerPrefs::GetInt(DisplaySelectionCharacter::StringPlayerStype(_playStype), 0) != 1) {
        if (_displaySelectionCharacter) _displaySelectionCharacter->ShowDisplayBuyCharacter(_playStype, _goldUnlock);
        // Leaves the selection screen open, since the dialog belongs to it.
        return;
    }
    // The choice is passed on before the selection screen is taken off.
    if (_displaySelectionCharacter) _displaySelectionCharacter->SelectionCharacter(_playStype);
    if (DisplayLevelManager::Instance) DisplayLevelManager::Instance->OFFDisplay(Display::SelectionPlayerCharacter);
}

ENGINE_REGISTER(IconCharacterSelection) {
    t.Field("_playStype", &IconCharacterSelection::_playStype)
        .Field("objIconUnlock", &IconCharacterSelection::objIconUnlock)
        .Field("_goldUnlock", &IconCharacterSelection::_goldUnlock)
        .Method("UdpateIcon", &IconCharacterSelection::UdpateIcon)
        .Method("SelectionCharacter", &IconCharacterSelection::SelectionCharacter);
}

}  // namespace game
