/*
 * Publishes the root of the player's tree through Instance and looks up the rope and the player's
 * object among its children on waking.
 */
#include "game/player/PlayerManager.h"

#include "game/player/PlayerProperty.h"
#include "game/player/RopeVantor.h"

namespace game {

void PlayerManager::Awake() {
    Instance = this;
    ropeVantor = GetComponentInChildren<RopeVantor>();
    if (PlayerProperty* player = GetComponentInChildren<PlayerProperty>()) tfPlayer = &player->gameObject();
}

void PlayerManager::OnDestroy() {
    // A manager that has already been replaced must not clear its successor's pointer.
    if (Instance == this) Instance = nullptr;
}

void PlayerManager::SelectionCharacter(PlayerStype _playerStype) {
    // Stored before the event, so a listener that reads playerStype already sees the new choice.
    playerStype = _playerStype;
    _selectionCharacter.Invoke(_playerStype);
}

ENGINE_REGISTER(PlayerManager) {
    t.Field("_selectionCharacter", &PlayerManager::_selectionCharacter)
        .Method("SelectionCharacter", &PlayerManager::SelectionCharacter);
}

}  // namespace game
