/*
 * Splits an outline into convex pieces that Box2D can take; an outline that cannot be split is
 * reported through the builder and adds no shape.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine {

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    _points = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& shapes) const {
    _scratch.clear();
    // The offset is added before scaling, so it scales too: x 0.5 with offset 1 and scale 2 gives
    // 3.
    for (Vector2 p : _points) _scratch.push_back(shapes.ToBody(shapes.Scaled(p + offset())));
    std::string error;
    if (!ConvexDecomposition::Decompose(_scratch, ShapeBuilder::kMaxPolygonVertices, _pieces, error)) {
        shapes.Fail("polygon outline not usable: " + error);
        return;
    }
    for (const auto& piece : _pieces) shapes.AddPolygon(piece.data(), static_cast<int>(piece.size()));
}

ENGINE_REGISTER(PolygonCollider2D) {
    t.Field("points", &PolygonCollider2D::_points);
}

}  // namespace engine
