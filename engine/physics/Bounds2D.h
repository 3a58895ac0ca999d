/*
 * A plain pair of corners with simple queries; nothing here orders them, so min must not exceed
 * max on either axis.
 */
#pragma once

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box in world units (metres).
struct Bounds2D {
    Vector2 min;
    Vector2 max;

    Vector2 center() const { return (min + max) * 0.5f; }
    Vector2 size() const { return max - min; }
    Vector2 extents() const { return (max - min) * 0.5f; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Boxes that share only an edge or corner count as intersecting.
    bool Intersects(const Bounds2D& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

}  // namespace engine
