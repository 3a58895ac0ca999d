#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"

namespace game {

class DisplaySelectionCharacter;

// One character card of the selection screen: shows the lock while the character is not
// bought, and on a tap either starts the level with it or offers it for sale.
class IconCharacterSelection : public engine::Behaviour {
    ENGINE_TYPE(IconCharacterSelection, engine::Behaviour)
public:
    // The lock overlay (with the price on it), shown while the character is locked.
    engine::Ref<engine::GameObject> objIconUnlock;

    void UdpateIcon();
    // The card's button.
    void SelectionCharacter();

    PlayerStype playStype() const { return _playStype; }
    int goldUnlock() const { return _goldUnlock; }

private:
    void Awake() override;
    // True while locked: the overlay shows.
    void UpdateIconUnlock(bool isUnlock);

    PlayerStype _playStype = PlayerStype::Son;
    int _goldUnlock = 1000;
    engine::Ref<DisplaySelectionCharacter> _displaySelectionCharacter;
};

}  // namespace game
