#include "game/world/CheckPointFinishGame.h"

#include "engine/core/GameObject.h"
#include "game/core/ContactRules.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"

namespace game {

void CheckPointFinishGame::OnTriggerEnter2D(engine::Collider2D& other) {
    // Before play starts, or while a death is being resolved, the line stays armed.
    if (GameManager::gameStatus != GameStatus::Playing) return;
    if (!IsPlayerLayer(BodyObjectOf(other).layer())) return;
    if (GameLevelManager::Instance) GameLevelManager::Instance->GameFinish();
    gameObject().SetActive(false);
}

ENGINE_REGISTER(CheckPointFinishGame) {}

}  // namespace game
