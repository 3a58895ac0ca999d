/*
 * Maps between world units and output pixels for a view placed by its object's transform, and
 * keeps the list from which the current camera is taken. The output size comes from the running
 * Renderer2D's backend, or from the fallback constants without one. ViewportIn fits the view into
 * that size, WorldToScreenMatrix builds the map from the fitted rect, and the point conversions
 * apply that map or its inverse.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer2D.h"

namespace engine {
namespace {

// In the order they were enabled, so "main" stays put while other cameras come and go.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Floor for the half height, which is a divisor: a size of zero or less would otherwise give an
// infinite or mirrored scale.
constexpr float kMinOrthographicSize = 1e-4f;

}  // namespace

ENGINE_REGISTER(Camera) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("fixedAspect", &Camera::fixedAspect)
        .Field("barColor", &Camera::barColor);
}

Camera* Camera::main() {
    const auto& cameras = LiveCameras();
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() { LiveCameras().push_back(this); }

void Camera::OnDisable() {
    auto& cameras = LiveCameras();
    // Erasing keeps the others in order, so when the front camera goes, the one enabled next after
    // it becomes main.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

int Camera::pixelWidth() const {
    const Renderer2D* renderer = Renderer2D::Current();
    return renderer ? renderer->backend().Width() : kFallbackPixelWidth;
}

int Camera::pixelHeight() const {
    const Renderer2D* renderer = Renderer2D::Current();
    return renderer ? renderer->backend().Height() : kFallbackPixelHeight;
}

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::pixelsPerUnit() const {
    // Uses the fitted view's height, not the output's, so bars do not count: a 720 pixel high view
    // with size 5 gives 72.
    return ViewportIn(pixelWidth(), pixelHeight()).height / (2.0f * std::max(orthographicSize, kMinOrthographicSize));
}

Camera::Viewport Camera::ViewportIn(int pixelWidth, int pixelHeight) const {
    const float w = static_cast<float>(pixelWidth), h = static_cast<float>(pixelHeight);
    // Written as a negated test so that NaN also falls through to the whole output.
    if (!(fixedAspect > 0.0f) || !std::isfinite(fixedAspect) || w <= 0.0f || h <= 0.0f) return {0.0f, 0.0f, w, h};
    if (w / h > fixedAspect) {  // wider than the view: bars left and right
        // 1280x720 with fixedAspect 1.5 gives a view 1080 wide, starting at x = 100.
        const float vw = std::round(h * fixedAspect);
        return {std::round((w - vw) * 0.5f), 0.0f, vw, h};
    }
    // 720x1280 with fixedAspect 1.5 gives a view 480 high, starting at y = 400.
    const float vh = std::round(w / fixedAspect);  // taller: bars above and below
    return {0.0f, std::round((h - vh) * 0.5f), w, vh};
}

Affine2D Camera::WorldToScreenMatrix(int width, int height) const {
    const Viewport view = ViewportIn(width, height);
    const float ppu = view.height / (2.0f * std::max(orthographicSize, kMinOrthographicSize));
    const Vector3 position = transform().position();
    const float radians = transform().rotation() * Mathf::Deg2Rad;
    const float cs = std::cos(radians), sn = std::sin(radians);
    // Rotate the world by minus the camera's angle, scale to pixels, and flip y so it points down.
    Affine2D m;
    m.a = ppu * cs;
    m.b = ppu * sn;
    m.c = ppu * sn;
    m.d = -ppu * cs;
    // The offset puts the camera's position at the centre of the viewport, so it must be computed
    // after the four factors above.
    m.tx = view.x + 0.5f * view.width - (m.a * position.x + m.c * position.y);
    m.ty = view.y + 0.5f * view.height - (m.b * position.x + m.d * position.y);
    m.z = -position.z;
    return m;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Affine2D m = WorldToScreenMatrix(pixelWidth(), pixelHeight());
    const Vector2 p = m.Apply({world.x, world.y});
    return {p.x, p.y, world.z - transform().position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Affine2D m = WorldToScreenMatrix(pixelWidth(), pixelHeight());
    Affine2D inverse;
    m.Invert(inverse);  // never singular: the scale is at least kMinOrthographicSize
    const Vector2 p = inverse.Apply({screen.x, screen.y});
    return {p.x, p.y, transform().position().z + screen.z};
}

}  // namespace engine
