/*
 * Hands the edge's points to the shape builder as one chain, each shifted by the offset before it
 * is scaled and mapped to the body; new points trigger ShapeChanged.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/physics/ShapeBuilder.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    _points = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& shapes) const {
    _scratch.clear();
    for (Vector2 p : _points) _scratch.push_back(shapes.ToBody(shapes.Scaled(p + offset())));
    if (!shapes.AddChain(_scratch)) shapes.Fail("an edge needs at least two distinct points");
}

ENGINE_REGISTER(EdgeCollider2D) {
    t.Field("points", &EdgeCollider2D::_points);
}

}  // namespace engine
