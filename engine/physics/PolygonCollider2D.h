#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// A filled outline through `points` (local units, shifted by `offset`), in either winding.
// Concave outlines are split into convex pieces; an outline that crosses itself or has no
// area is reported in the log and collides with nothing.
class PolygonCollider2D final : public Collider2D {
    ENGINE_TYPE(PolygonCollider2D, engine::Collider2D)
public:
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ShapeBuilder& shapes) const override;

private:
    std::vector<Vector2> _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    mutable std::vector<Vector2> _scratch;
    mutable std::vector<std::vector<Vector2>> _pieces;
};

}  // namespace engine
