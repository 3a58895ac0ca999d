/*
 * Gathers polygons, circles and chains in a body's frame and filters out degenerate ones before
 * they reach Box2D. Begin sets the scale and frame and empties the previous results, so it has to
 * come before the shapes of each collider. Boxes and circles are placed here, while polygon and
 * chain points must already have gone through ToBody.
 */
#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Box2D welds polygon points closer than half its linear slop and asserts on chain points closer
// than the slop; keep clear of both.
constexpr float kPolygonWeld = 0.003f;
constexpr float kChainWeld = 0.006f;
// The smallest box AddBox makes, 0.01 by 0.01, has area 0.0001 and stays above this.
constexpr float kMinArea = 1e-5f;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void ShapeBuilder::Begin(Vector2 scale, Vector2 framePosition, float frameAngle) {
    _scale = scale;
    _framePosition = framePosition;
    _frameCos = std::cos(frameAngle);
    _frameSin = std::sin(frameAngle);
    _shapes.clear();
    _chainPoints.clear();
    _error.clear();
}

// Rotates, then shifts: with the frame at (2, 0) turned 90 degrees, (1, 0) lands on (2, 1).
Vector2 ShapeBuilder::ToBody(Vector2 p) const {
    return {_frameCos * p.x - _frameSin * p.y + _framePosition.x, _frameSin * p.x + _frameCos * p.y + _framePosition.y};
}

void ShapeBuilder::AddBox(Vector2 center, Vector2 half) {
    // A mirrored scale can make the extents negative, so the sign is dropped before the minimum
    // applies.
    half.x = std::max(std::fabs(half.x), kMinHalfExtent);
    half.y = std::max(std::fabs(half.y), kMinHalfExtent);
    const Vector2 corners[4] = {ToBody({center.x - half.x, center.y - half.y}), ToBody({center.x + half.x, center.y - half.y}),
                                ToBody({center.x + half.x, center.y + half.y}), ToBody({center.x - half.x, center.y + half.y})};
    AddPolygon(corners, 4);
}

void ShapeBuilder::AddCircle(Vector2 center, float radius) {
    const Vector2 c = ToBody(center);
    if (!Finite(c) || !std::isfinite(radius)) return;
    Shape s;
    s.kind = Kind::Circle;
    s.center = c;
    s.radius = std::max(std::fabs(radius), kMinHalfExtent);
    _shapes.push_back(s);
}

bool ShapeBuilder::AddPolygon(const Vector2* points, int count) {
    if (count < 3 || count > kMaxPolygonVertices) return false;
    Shape s;
    s.kind = Kind::Polygon;
    for (int i = 0; i < count; ++i) {
        if (!Finite(points[i])) return false;
        bool welded = false;
        // Compares with every kept point, not just the last, so a closing point that repeats the
        // first is dropped too.
        for (int j = 0; j < s.count; ++j)
            welded = welded || (points[i] - s.points[static_cast<size_t>(j)]).SqrMagnitude() < kPolygonWeld * kPolygonWeld;
        if (!welded) s.points[static_cast<size_t>(s.count++)] = points[i];
    }
    if (s.count < 3) return false;
    float area = 0.0f;
    // Sums a signed fan from the first point, twice the area: a unit square gives 2. The sign
    // depends on the winding, and taking the absolute value accepts both.
    for (int i = 0; i < s.count; ++i)
        area += Cross(s.points[static_cast<size_t>(i)] - s.points[0], s.points[static_cast<size_t>((i + 1) % s.count)] - s.points[0]);
    if (std::fabs(area) * 0.5f < kMinArea) return false;
    _shapes.push_back(s);
    return true;
}

// All chains share one point array, and a shape stores its start as an index because growth can
// move the array. A failed chain cuts the array back to where it began.
bool ShapeBuilder::AddChain(const std::vector<Vector2>& points) {
    const int begin = static_cast<int>(_chainPoints.size());
    for (Vector2 p : points) {
        if (!Finite(p)) {
            _chainPoints.resize(static_cast<size_t>(begin));
            return false;
        }
        // The size check keeps a chain's first point from being welded to the end of the chain
        // before it.
        if (static_cast<int>(_chainPoints.size()) > begin && (p - _chainPoints.back()).SqrMagnitude() < kChainWeld * kChainWeld)
            continue;
        _chainPoints.push_back(p);
    }
    const int count = static_cast<int>(_chainPoints.size()) - begin;
    if (count < 2) {
        _chainPoints.resize(static_cast<size_t>(begin));
        return false;
    }
    Shape s;
    s.kind = Kind::Chain;
    s.chainBegin = begin;
    s.chainCount = count;
    _shapes.push_back(s);
    return true;
}

}  // namespace engine
