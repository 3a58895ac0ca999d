#pragma once

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// Positions an object remembers, kept relative to the map segment it belongs to (the world when
// it is in none). The map moves a recycled segment after resetting it: a remembered world position
// would be off by the distance between the segment's first and its previous place.
class SegmentFrame {
public:
    // Finds the enclosing segment; call once, before the first position is remembered.
    void Bind(const engine::GameObject& object);
    engine::Vector2 ToLocal(engine::Vector2 world) const;
    engine::Vector2 ToWorld(engine::Vector2 local) const;

private:
    // The segment's root outlives everything under it.
    const engine::Transform* _root = nullptr;
};

}  // namespace game
