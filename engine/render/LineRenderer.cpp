/*
 * Holds a line's points in object coordinates and turns each pair of neighbours into an untextured
 * quad. Bounds and Draw both map the points through the object's world transform first and apply
 * the width afterwards, which is why scaling the object never thickens the line. Both treat fewer
 * than two points or a width that is not positive as nothing to draw.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderBatch.h"

namespace engine {
namespace {
constexpr int kMaxPositions = 4096;
}  // namespace

ENGINE_REGISTER(LineRenderer) {
    t.Field("positions", &LineRenderer::_positions)
        .Field("width", &LineRenderer::_width)
        .Field("color", &LineRenderer::_color)
        .Method("SetWidth", &LineRenderer::SetWidth)
        .Method("SetColor", &LineRenderer::SetColor);
}

void LineRenderer::SetPositionCount(int count) {
    // Clamping comes before the cast, since a negative count would turn into a huge size. Points
    // below the new count keep their values.
    _positions.resize(static_cast<size_t>(std::clamp(count, 0, kMaxPositions)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        if (!_reportedBadIndex)
            Log::Error(DebugName() + ": SetPosition(" + std::to_string(index) + ") with " +
                       std::to_string(positionCount()) + " positions");
        _reportedBadIndex = true;
        return;
    }
    _positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is not logged here; the caller gets the zero vector.
    if (index < 0 || index >= positionCount()) return {};
    return _positions[static_cast<size_t>(index)];
}

bool LineRenderer::Bounds(const Affine2D& world, Vector2& min, Vector2& max) const {
    if (_positions.size() < 2 || !(_width > 0.0f)) return false;
    // Starting from a real point rather than zero keeps the world origin out of the box.
    min = max = world.Apply(_positions.front().xy());
    for (const Vector3& p : _positions) {
        const Vector2 w = world.Apply(p.xy());
        min = {std::min(min.x, w.x), std::min(min.y, w.y)};
        max = {std::max(max.x, w.x), std::max(max.y, w.y)};
    }
    const float half = 0.5f * _width;
    min -= Vector2{half, half};
    max += Vector2{half, half};
    return true;
}

void LineRenderer::Draw(RenderBatch& batch, const Affine2D& world) {
    if (_positions.size() < 2 || !(_width > 0.0f)) return;
    // A rope thinner than a pixel would flicker in and out as it swings.
    const float half = std::max(0.5f * _width, 0.5f / batch.pixelsPerUnit());
    const Vector2 uvs[4] = {};
    Vector2 a = world.Apply(_positions[0].xy());
    for (size_t i = 1; i < _positions.size(); ++i) {
        const Vector2 b = world.Apply(_positions[i].xy());
        const Vector2 d = b - a;
        const float length = d.Magnitude();
        // Coinciding points have no direction, and dividing by their length would give no usable
        // normal.
        if (length > 1e-6f) {
            // The segment turned a quarter and scaled to half the width: d = (3, 4) with half 0.5
            // gives n = (-0.4, 0.3).
            const Vector2 n = Vector2{-d.y, d.x} * (half / length);
            const Vector2 corners[4] = {a - n, b - n, b + n, a + n};
            batch.AddQuad({}, corners, uvs, _color);
        }
        a = b;
    }
}

}  // namespace engine
