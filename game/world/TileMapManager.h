#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

class ObjectEventRandom;
class SetPointTileMap;

// One map segment: its two boundary points, the objects to reset and the decoration hooks.
class TileMapManager : public engine::Behaviour {
    ENGINE_TYPE(TileMapManager, engine::Behaviour)
public:
    // Resets the segment's objects, then fires its decoration hooks (as when it is shown again).
    void ResetTileMap();
    engine::Vector3 GetLocalPointStart() const;
    engine::Vector3 GetLocalPointEnd() const;
    // Moves the segment so that its start point lies on `point`.
    void ApplyTileMapInPoint(engine::Vector3 point);

    engine::Ref<SetPointTileMap> setPointStart;
    engine::Ref<SetPointTileMap> setPointEnd;
    bool isIns = false;

    const std::vector<engine::Ref<IResetObject>>& objectsToReset() const { return _listObjectReset; }

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void ResetObjectChildrent();
    void RandomTileMap();

    std::vector<engine::Ref<ObjectEventRandom>> _listObjectRandom;
    // Components of this segment's subtree; one may be destroyed before the segment.
    std::vector<engine::Ref<IResetObject>> _listObjectReset;
};

}  // namespace game
