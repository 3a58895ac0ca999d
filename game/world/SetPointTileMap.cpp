/*
 * Tells the map manager that the player has entered a segment's boundary, then fires its own event
 * and switches itself off. ResetObject arms it again.
 */
#include "game/world/SetPointTileMap.h"

#include "game/core/ContactRules.h"
#include "game/world/MapManager.h"
#include "game/world/TileMapManager.h"

namespace game {

void SetPointTileMap::ResetObject() { gameObject().SetActive(true); }

void SetPointTileMap::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!IsPlayerLayer(BodyObjectOf(other).layer())) return;
    PlayerEntered();
}

void SetPointTileMap::PlayerEntered() {
    // Any boundary may report: the manager ignores every segment but the one in slot 1.
    if (MapManager::Instance) MapManager::Instance->AutoCreatingNewTileMap(_tileMapManager.Get());
    eventCollider.Invoke();
    // Off until the next reset, so stepping back over the boundary does not fire eventCollider
    // twice.
    gameObject().SetActive(false);
}

ENGINE_REGISTER(SetPointTileMap) {
    t.Field("_pointTileMap", &SetPointTileMap::_pointTileMap)
        .Field("eventCollider", &SetPointTileMap::eventCollider)
        .Field("_tileMapManager", &SetPointTileMap::_tileMapManager)
        .Method("ResetObject", &SetPointTileMap::ResetObject)
        .Interface("IResetObject");
}

}  // namespace game
