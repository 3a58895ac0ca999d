#pragma once

#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

// World queries against the current physics world. Layer masks have one bit per layer; a
// collider's layer is its object's layer at the time of the query. Triggers are seen when the
// project's queriesHitTriggers is set. A cast that starts inside a collider hits it at once
// (fraction 0, the start point, the normal facing back along the cast).
class Physics2D {
public:
    static constexpr int kAllLayers = -1;

    // The nearest hit on the segment from start to end.
    static std::optional<RaycastHit2D> Linecast(Vector2 start, Vector2 end, int layerMask = kAllLayers);
    // Linecast of each line through the same layers, into hits (as many as there are lines), with
    // one look-up of what is near them all: for a few lines close together.
    struct Line {
        Vector2 start, end;
    };
    static void Linecasts(std::span<const Line> lines, std::span<std::optional<RaycastHit2D>> hits,
                          int layerMask = kAllLayers);
    // The nearest hit along direction, up to distance metres (capped at kMaxRayDistance).
    static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance = kMaxRayDistance,
                                               int layerMask = kAllLayers);
    // A collider that touches the circle, or null.
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = kAllLayers);
    // A collider that touches the axis-aligned rectangle with these two corners, or null.
    static Collider2D* OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask = kAllLayers);
    // A collider that contains the point, or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);

    static constexpr float kMaxRayDistance = 100000.0f;
};

}  // namespace engine
