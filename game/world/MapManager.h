#pragma once

#include <array>
#include <vector>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

class TileMapManager;

// The endless way ahead: a pool of one copy per segment template and a row of three shown
// segments after the fixed start segment. Every level scene has one for the start positions.
class MapManager : public engine::Behaviour {
    ENGINE_TYPE(MapManager, engine::Behaviour)
public:
    static inline MapManager* Instance = nullptr;
    static constexpr int kShown = 3;

    engine::Vector2 GetLocalStartPlayer() const;
    engine::Vector2 GetLocalStartCamera() const;
    // Advances the row when tileMapCurrent is the segment in slot 1.
    void AutoCreatingNewTileMap(TileMapManager* tileMapCurrent);

    const std::vector<engine::Ref<TileMapManager>>& pool() const { return _listTileMapCreated; }
    TileMapManager* Shown(int slot) const;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void CreatingListTileMapShow();
    void AddTileMapShow(int indexAdd, TileMapManager* tileMapAdd);
    void RemoveAtTileMapShow(int index);
    TileMapManager* RandomTileMap() const;
    int FreeCount() const;

    engine::Ref<TileMapManager> _tileMapStart;
    std::vector<engine::Prefab*> _listTileMapRandom;
    std::vector<engine::Ref<TileMapManager>> _listTileMapCreated;
    std::array<engine::Ref<TileMapManager>, kShown> _listTileMapShow;
    engine::Ref<engine::GameObject> _tfPlayerStart;
    engine::Ref<engine::GameObject> _tfStartCamera;
};

}  // namespace game
