#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

namespace engine {

// A thick line through points given in its object's own coordinates (the rope). Each segment is
// one quad of `width` world units, at least a pixel; the object's scale moves the points but
// does not thicken the line.
class LineRenderer final : public Renderer {
    ENGINE_TYPE(LineRenderer, Renderer)
public:
    int positionCount() const { return static_cast<int>(_positions.size()); }
    // New points start at the object's origin.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (and reported once).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { _positions = positions; }

    float width() const { return _width; }
    void SetWidth(float width) { _width = width; }
    // One colour from end to end.
    Color color() const { return _color; }
    void SetColor(Color color) { _color = color; }

private:
    bool Bounds(const Affine2D& world, Vector2& min, Vector2& max) const override;
    void Draw(RenderBatch& batch, const Affine2D& world) override;

    std::vector<Vector3> _positions{Vector3{}, Vector3{}};
    float _width = 0.1f;
    Color _color = Color::White();
    bool _reportedBadIndex = false;
};

}  // namespace engine
