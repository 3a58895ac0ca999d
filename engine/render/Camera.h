#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

// An orthographic view of the world, placed by its object's transform (position and rotation).
// Screen points are output pixels with the origin at the top left and y going down.
class Camera final : public Behaviour {
    ENGINE_TYPE(Camera, Behaviour)
public:
    // Used for the output size when no Renderer2D is running (tools, tests without drawing).
    static constexpr int kFallbackPixelWidth = 1280;
    static constexpr int kFallbackPixelHeight = 720;

    // Half the view height, in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
    // Width over height of the view, kept whatever the output's shape: the world is drawn into the
    // largest centred rect of that shape, with bars of barColor around it. 0 follows the output.
    float fixedAspect = 0.0f;
    Color barColor{0.0f, 0.0f, 0.0f, 1.0f};

    // Where the world is drawn in an output of that many pixels (x, y from the top left).
    struct Viewport {
        float x = 0, y = 0, width = 0, height = 0;
    };
    Viewport ViewportIn(int pixelWidth, int pixelHeight) const;

    // The first camera that is enabled on an active object; nullptr when there is none.
    static Camera* main();

    // The size of the output it draws to, in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Output pixels per world unit.
    float pixelsPerUnit() const;

    // World to screen pixels; z of the result is the depth in front of the camera (world z - camera z).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Screen pixels to world; z of the point is the depth in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The world-to-screen map for an output of the given size.
    Affine2D WorldToScreenMatrix(int pixelWidth, int pixelHeight) const;

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
