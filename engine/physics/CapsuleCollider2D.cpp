/*
 * Builds a capsule from a box and two end circles, using the object's scale, and reports size and
 * direction changes through ShapeChanged after storing them.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ShapeBuilder.h"

namespace engine {

ENGINE_ENUM(CapsuleDirection2D, "CapsuleDirection2D",
            {{"Vertical", static_cast<int>(CapsuleDirection2D::Vertical)},
             {"Horizontal", static_cast<int>(CapsuleDirection2D::Horizontal)}});

void CapsuleCollider2D::SetSize(Vector2 size) {
    _size = size;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
    _direction = direction;
    ShapeChanged();
}

void CapsuleCollider2D::BuildShapes(ShapeBuilder& shapes) const {
    const Vector2 center = shapes.Scaled(offset());
    const Vector2 s = shapes.absScale();
    // A negative size builds the same capsule as a positive one.
    const Vector2 size{std::fabs(_size.x) * s.x, std::fabs(_size.y) * s.y};
    const bool vertical = _direction == CapsuleDirection2D::Vertical;
    const float across = vertical ? size.x : size.y;
    const float along = vertical ? size.y : size.x;
    const float radius = std::max(across * 0.5f, ShapeBuilder::kMinHalfExtent);
    // Always one box and two circles, so that a resize can update the shapes in place; a
    // capsule shorter than wide gets a sliver of a box inside its circle.
    const float halfStraight = std::max((along - across) * 0.5f, 0.0f);
    // For a vertical 0.5 by 1.0 capsule at scale 1, the radius is 0.25 and halfStraight is 0.25,
    // so the circles sit 0.25 above and below the centre and the ends reach 0.5.
    const Vector2 axis = vertical ? Vector2{0.0f, 1.0f} : Vector2{1.0f, 0.0f};
    const float boxHalfAlong = std::max(halfStraight, ShapeBuilder::kMinHalfExtent);
    // Without a straight part the box is narrowed to half the radius, because at full radius its
    // corners would stick out of the circle.
    const float boxHalfAcross = halfStraight > 0.0f ? radius : radius * 0.5f;
    shapes.AddBox(center, vertical ? Vector2{boxHalfAcross, boxHalfAlong} : Vector2{boxHalfAlong, boxHalfAcross});
    shapes.AddCircle(center + axis * halfStraight, radius);
    shapes.AddCircle(center - axis * halfStraight, radius);
}

ENGINE_REGISTER(CapsuleCollider2D) {
    t.Field("size", &CapsuleCollider2D::_size)
        .Field("direction", &CapsuleCollider2D::_direction)
        .Method("SetSize", &CapsuleCollider2D::SetSize);
}

}  // namespace engine
