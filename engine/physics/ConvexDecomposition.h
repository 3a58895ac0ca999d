#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Splits a simple polygon outline into convex pieces (ear clipping, then merging neighbours
// while the union stays convex and small enough), because Box2D takes only convex polygons
// of at most eight vertices.
class ConvexDecomposition {
public:
    // Either winding in; counter-clockwise pieces of at most maxVertices out. False, with the
    // reason, for fewer than three distinct points, no area, or an outline that crosses itself.
    static bool Decompose(const std::vector<Vector2>& outline, int maxVertices,
                          std::vector<std::vector<Vector2>>& pieces, std::string& error);
};

}  // namespace engine
