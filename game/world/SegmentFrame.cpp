/*
 * Converts points between the world and the enclosing segment's own space through that segment's
 * transform. Before Bind, or outside a segment, both conversions return the point unchanged.
 */
#include "game/world/SegmentFrame.h"

#include "engine/core/GameObject.h"
#include "game/world/TileMapManager.h"

namespace game {

void SegmentFrame::Bind(const engine::GameObject& object) {
    TileMapManager* segment = object.GetComponentInParent<TileMapManager>(true);
    _root = segment ? &segment->transform() : nullptr;
}

engine::Vector2 SegmentFrame::ToLocal(engine::Vector2 world) const {
    return _root ? _root->InverseTransformPoint(world) : world;
}

engine::Vector2 SegmentFrame::ToWorld(engine::Vector2 local) const {
    return _root ? _root->TransformPoint(local) : local;
}

}  // namespace game
