/*
 * Keeps an endless row of segments going with a fixed pool. Awake makes one inactive copy per
 * template, Start fills the row, and AutoCreatingNewTileMap later drops the rear segment, shifts
 * the others and adds a free one in front. A segment's active flag is the only mark that it is in
 * use, so hiding it returns it to the pool and showing it takes it out.
 */
#include "game/world/MapManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/world/TileMapManager.h"

namespace game {

void MapManager::Awake() {
    // The manager that awakes last takes the place; OnDestroy clears it only if it is still this
    // one, so an old manager going away cannot wipe out its successor.
    Instance = this;
    _listTileMapCreated.clear();
    for (engine::Prefab* templ : _listTileMapRandom) {
        if (!templ) continue;
        engine::GameObject* copy = engine::Instantiate(*templ);
        if (!copy) continue;  // a broken template was reported by the loader
        auto* segment = copy->GetComponent<TileMapManager>();
        if (!segment) {
            engine::Log::Error("segment template '" + templ->assetPath() + "' has no TileMapManager on its root");
            engine::Object::DestroyImmediate(copy);
            continue;
        }
        _listTileMapCreated.emplace_back(segment);
        copy->transform().SetParent(&transform(), true);
        // Inactive means free: FreeCount and RandomTileMap only consider hidden segments.
        copy->SetActive(false);
    }
}

void MapManager::Start() { CreatingListTileMapShow(); }

void MapManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::Vector2 MapManager::GetLocalStartPlayer() const {
    return _tfPlayerStart ? _tfPlayerStart->transform().position().xy() : engine::Vector2{};
}

engine::Vector2 MapManager::GetLocalStartCamera() const {
    return _tfStartCamera ? _tfStartCamera->transform().position().xy() : engine::Vector2{};
}

TileMapManager* MapManager::Shown(int slot) const {
    return slot >= 0 && slot < kShown ? _listTileMapShow[static_cast<size_t>(slot)].Get() : nullptr;
}

int MapManager::FreeCount() const {
    int free = 0;
    for (const auto& s : _listTileMapCreated)
        if (s && !s->gameObject().activeSelf()) ++free;
    return free;
}

void MapManager::CreatingListTileMapShow() {
    if (_listTileMapCreated.empty()) return;
    // With fewer templates than slots, fill only as many slots as there are segments.
    for (int slot = 0; slot < kShown && FreeCount() > 0; ++slot) AddTileMapShow(slot, RandomTileMap());
}

TileMapManager* MapManager::RandomTileMap() const {
    if (FreeCount() == 0) return nullptr;  // the rejection loop below would never end
    while (true) {
        // The upper bound is exclusive, so each index is valid. With four segments and three
        // shown, one draw in four hits the free one, so four draws are needed on average.
        const int index = engine::Random::Range(0, static_cast<int>(_listTileMapCreated.size()));
        TileMapManager* segment = _listTileMapCreated[static_cast<size_t>(index)].Get();
        if (segment && !segment->gameObject().activeSelf()) return segment;
    }
}

void MapManager::AddTileMapShow(int indexAdd, TileMapManager* tileMapAdd) {
    if (!tileMapAdd) return;
    tileMapAdd->gameObject().SetActive(true);
    if (indexAdd < 0 || indexAdd >= kShown) return;
    _listTileMapShow[static_cast<size_t>(indexAdd)] = tileMapAdd;
    // Slot 0 joins on to the fixed start segment, later slots to the slot before. Without a
    // predecessor the segment stays where it stood.
    TileMapManager* before = indexAdd == 0 ? _tileMapStart.Get() : _listTileMapShow[static_cast<size_t>(indexAdd) - 1].Get();
    if (before) tileMapAdd->ApplyTileMapInPoint(before->GetLocalPointEnd());
}

void MapManager::RemoveAtTileMapShow(int index) {
    // No range check here: the index must be from 0 to kShown - 1.
    auto& slot = _listTileMapShow[static_cast<size_t>(index)];
    if (!slot) return;
    slot->gameObject().SetActive(false);
    slot.Reset();
}

void MapManager::AutoCreatingNewTileMap(TileMapManager* tileMapCurrent) {
    // The test for an empty slot 1 keeps a null tileMapCurrent from matching it.
    if (!_listTileMapShow[1] || _listTileMapShow[1].Get() != tileMapCurrent) return;
    // Hide slot 0 before the shift overwrites it; otherwise its segment would stay active and
    // never be free again. For a row A, B, C and a hidden D, entering B leaves B, C and draws A or
    // D. With only three templates, A is the sole choice and moves from the rear to the front.
    RemoveAtTileMapShow(0);
    _listTileMapShow[0] = _listTileMapShow[1];
    _listTileMapShow[1] = _listTileMapShow[2];
    // Emptied because a draw without a free segment adds nothing, and C would then stand in two
    // slots.
    _listTileMapShow[2].Reset();
    // The former last segment is still shown, so it cannot be drawn again here. With only two
    // templates the row has a hole at slot 1: the new segment fills it, so the row goes on.
    AddTileMapShow(_listTileMapShow[1] ? 2 : 1, RandomTileMap());
}

ENGINE_REGISTER(MapManager) {
    t.Field("_tileMapStart", &MapManager::_tileMapStart)
        .Field("_listTileMapRandom", &MapManager::_listTileMapRandom)
        .Field("_tfPlayerStart", &MapManager::_tfPlayerStart)
        .Field("_tfStartCamera", &MapManager::_tfStartCamera);
}

}  // namespace game
