/*
 * Describes a scaled box to the ShapeBuilder and reports each resize through ShapeChanged.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/physics/ShapeBuilder.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    _size = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeBuilder& shapes) const {
    // AddBox takes half extents: a scaled width of 1 becomes 0.5.
    shapes.AddBox(shapes.Scaled(offset()), shapes.Scaled(_size) * 0.5f);
}

ENGINE_REGISTER(BoxCollider2D) {
    t.Field("size", &BoxCollider2D::_size).Method("SetSize", &BoxCollider2D::SetSize);
}

}  // namespace engine
