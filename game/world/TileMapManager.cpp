/*
 * Gathers a segment's boundary points, decoration hooks and resettable components once in Awake,
 * then resets and decorates it at each showing. isIns tells the first showing from later ones:
 * until Start has run, OnEnable does nothing and Start does the work; afterwards OnEnable does it.
 */
#include "game/world/TileMapManager.h"

#include "game/world/ObjectEventRandom.h"
#include "game/world/SetPointTileMap.h"

namespace game {

void TileMapManager::Awake() {
    std::vector<SetPointTileMap*> points;
    gameObject().GetComponentsInChildren(points);
    for (SetPointTileMap* p : points) {
        // Several of a kind: the last found wins.
        if (p->pointTileMap() == PointTileMap::Start) setPointStart = p;
        else if (p->pointTileMap() == PointTileMap::End) setPointEnd = p;
    }
    std::vector<ObjectEventRandom*> hooks;
    gameObject().GetComponentsInChildren(hooks);
    for (ObjectEventRandom* h : hooks) _listObjectRandom.emplace_back(h);
    std::vector<IResetObject*> resets;
    gameObject().GetComponentsInChildren(resets);
    for (IResetObject* r : resets) _listObjectReset.emplace_back(r);
    isIns = false;
}

void TileMapManager::OnEnable() {
    // Shown again: reset and re-decorate at once, while still standing where it stood last.
    if (isIns) ResetTileMap();
}

void TileMapManager::Start() {
    isIns = true;
    ResetTileMap();
}

void TileMapManager::ResetTileMap() {
    // Reset before decorating, so that a reset cannot undo what the hooks have just chosen.
    ResetObjectChildrent();
    RandomTileMap();
}

void TileMapManager::ResetObjectChildrent() {
    for (const auto& o : _listObjectReset)
        if (o) o->ResetObject();
}

void TileMapManager::RandomTileMap() {
    for (const auto& hook : _listObjectRandom)
        if (hook) hook->EventRandomObject();
}

engine::Vector3 TileMapManager::GetLocalPointStart() const {
    // The result is in world coordinates. Without a start marker the segment's own position stands
    // in.
    return setPointStart ? setPointStart->transform().position() : transform().position();
}

engine::Vector3 TileMapManager::GetLocalPointEnd() const {
    return setPointEnd ? setPointEnd->transform().position() : transform().position();
}

void TileMapManager::ApplyTileMapInPoint(engine::Vector3 point) {
    // Shifts the root by the gap between the start point and the goal. With the root at x = 20,
    // its start point at 15 and a goal of 40, the root goes to 20 - 15 + 40 = 45, which carries
    // the start point to 40.
    transform().SetPosition(transform().position() - GetLocalPointStart() + point);
}

ENGINE_REGISTER(TileMapManager) { t.Method("ResetTileMap", &TileMapManager::ResetTileMap); }

}  // namespace game
