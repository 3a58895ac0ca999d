#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// An open chain of segments through `points` (local units, shifted by `offset`). Solid from
// both sides, with smooth passage over its inner corners.
class EdgeCollider2D final : public Collider2D {
    ENGINE_TYPE(EdgeCollider2D, engine::Collider2D)
public:
    const std::vector<Vector2>& points() const { return _points; }
    int pointCount() const { return static_cast<int>(_points.size()); }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ShapeBuilder& shapes) const override;

private:
    std::vector<Vector2> _points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
    mutable std::vector<Vector2> _scratch;
};

}  // namespace engine
