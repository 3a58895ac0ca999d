/*
 * Describes one circle to the ShapeBuilder and reports radius changes through ShapeChanged.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>

#include "engine/physics/ShapeBuilder.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(ShapeBuilder& shapes) const {
    const Vector2 s = shapes.absScale();
    // A circle cannot stretch along one axis: radius 0.5 at scale (2, 3) becomes 1.5.
    shapes.AddCircle(shapes.Scaled(offset()), _radius * std::max(s.x, s.y));
}

ENGINE_REGISTER(CircleCollider2D) {
    t.Field("radius", &CircleCollider2D::_radius).Method("SetRadius", &CircleCollider2D::SetRadius);
}

}  // namespace engine
