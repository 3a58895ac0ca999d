#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// A capsule filling `size`: round ends along `direction`. Built from a box and two circles,
// so casts and contacts see exact round ends. A capsule no longer along its direction than it
// is across is a circle as wide as it is across.
class CapsuleCollider2D final : public Collider2D {
    ENGINE_TYPE(CapsuleCollider2D, engine::Collider2D)
public:
    Vector2 size() const { return _size; }
    // Resizing keeps the contacts it has.
    void SetSize(Vector2 size);
    CapsuleDirection2D direction() const { return _direction; }
    void SetDirection(CapsuleDirection2D direction);

protected:
    void BuildShapes(ShapeBuilder& shapes) const override;

private:
    Vector2 _size{0.5f, 1.0f};
    CapsuleDirection2D _direction = CapsuleDirection2D::Vertical;
};

}  // namespace engine
