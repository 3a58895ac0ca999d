/*
 * Steps the cloud only in the Playing status; in any other it stays put.
 */
#include "game/world/CloudMove.h"

#include "game/core/GameManager.h"

namespace game {

void CloudMove::FixedUpdate() {
    if (GameManager::gameStatus == GameStatus::Playing) Move();
}

ENGINE_REGISTER(CloudMove) {}

}  // namespace game
