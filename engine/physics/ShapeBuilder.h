#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Collects a collider's shapes in its body's frame. Colliders give sizes in "scaled local"
// units (their local units times the object's lossy scale); the builder places them on the
// body and drops what the simulation cannot take (slivers, welded points).
class ShapeBuilder {
public:
    static constexpr int kMaxPolygonVertices = 8;  // Box2D's limit
    static constexpr float kMinHalfExtent = 0.005f;

    enum class Kind { Polygon, Circle, Chain };
    struct Shape {
        Kind kind = Kind::Polygon;
        int count = 0;  // polygon vertices
        std::array<Vector2, kMaxPolygonVertices> points{};
        Vector2 center;  // circle
        float radius = 0.0f;
        int chainBegin = 0;  // into chainPoints()
        int chainCount = 0;
    };

    // The collider's signed lossy scale and where its object sits on the body (radians).
    void Begin(Vector2 scale, Vector2 framePosition, float frameAngle);

    Vector2 scale() const { return _scale; }
    Vector2 absScale() const { return {std::fabs(_scale.x), std::fabs(_scale.y)}; }
    // Local units to scaled local units.
    Vector2 Scaled(Vector2 local) const { return {local.x * _scale.x, local.y * _scale.y}; }
    // Scaled local units to the body's frame.
    Vector2 ToBody(Vector2 scaled) const;

    // A rectangle along the collider's own axes (scaled local units).
    void AddBox(Vector2 center, Vector2 halfExtents);
    void AddCircle(Vector2 center, float radius);
    // A convex outline in the body's frame; false (and nothing added) when it is degenerate.
    bool AddPolygon(const Vector2* points, int count);
    // An open chain in the body's frame; points closer than the weld distance merge.
    bool AddChain(const std::vector<Vector2>& points);
    // A problem worth a line in the log, named by the world with the collider.
    void Fail(std::string message) { _error = std::move(message); }

    const std::vector<Shape>& shapes() const { return _shapes; }
    const std::vector<Vector2>& chainPoints() const { return _chainPoints; }
    const std::string& error() const { return _error; }

private:
    Vector2 _scale{1.0f, 1.0f};
    Vector2 _framePosition;
    float _frameCos = 1.0f;
    float _frameSin = 0.0f;
    std::vector<Shape> _shapes;
    std::vector<Vector2> _chainPoints;
    std::string _error;
};

}  // namespace engine
