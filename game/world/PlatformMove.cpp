#include "game/world/PlatformMove.h"

#include "game/core/GameManager.h"
#include "game/world/TrapMovePath.h"

namespace game {

void PlatformMove::Update() {
    // One physics step's length per frame: the platform's pace follows the frame rate.
    if (GameManager::gameStatus == GameStatus::Playing && _trapMovePath) _trapMovePath->Move();
}

ENGINE_REGISTER(PlatformMove) { t.Field("_trapMovePath", &PlatformMove::_trapMovePath); }

}  // namespace game
