#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

class TileMapManager;

// A boundary point of a map segment: a trigger that advances the row when the player enters it.
class SetPointTileMap : public engine::Behaviour, public IResetObject {
    ENGINE_TYPE(SetPointTileMap, engine::Behaviour)
public:
    PointTileMap pointTileMap() const { return _pointTileMap; }
    // Active again, so it fires once more at the next showing of its segment.
    void ResetObject() override;
    // What the player's entering does (the trigger hook calls it for the player's layers only).
    void PlayerEntered();

    engine::BoundEvent<> eventCollider;

private:
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    PointTileMap _pointTileMap = PointTileMap::Start;
    engine::Ref<TileMapManager> _tileMapManager;
};

}  // namespace game
