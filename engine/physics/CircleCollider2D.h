#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle of `radius` around `offset`; the larger of the scale's two axes scales the radius.
class CircleCollider2D final : public Collider2D {
    ENGINE_TYPE(CircleCollider2D, engine::Collider2D)
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    void BuildShapes(ShapeBuilder& shapes) const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
