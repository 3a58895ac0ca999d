#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of `size` centred on `offset`, along the object's axes.
class BoxCollider2D final : public Collider2D {
    ENGINE_TYPE(BoxCollider2D, engine::Collider2D)
public:
    Vector2 size() const { return _size; }
    // Resizing keeps the contacts it has (no new begin for what it already touches).
    void SetSize(Vector2 size);

protected:
    void BuildShapes(ShapeBuilder& shapes) const override;

private:
    Vector2 _size{1.0f, 1.0f};
};

}  // namespace engine
