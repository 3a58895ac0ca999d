#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingLayer.h"

namespace engine {

class RenderBatch;

// Something Renderer2D draws in the world (sprites, lines). Drawn back to front by sorting
// layer, then sortingOrder, then depth (higher z further back), then hierarchy order. It is on
// Renderer2D's draw list while enabled and active, so drawing never searches the scene.
class Renderer : public Behaviour {
    ENGINE_TYPE(Renderer, Behaviour)
public:
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    ~Renderer() override;

protected:
    friend class Renderer2D;
    // Join and leave the draw list: a subclass that overrides them calls these first.
    void OnEnable() override;
    void OnDisable() override;
    // The world box it covers when its object is placed by `world`; false when it draws nothing.
    virtual bool Bounds(const Affine2D& world, Vector2& min, Vector2& max) const = 0;
    // Adds its triangles to the frame.
    virtual void Draw(RenderBatch& batch, const Affine2D& world) = 0;

private:
    std::int32_t _drawIndex = -1;  // its place on the draw list, -1 when off it
    // Its place in hierarchy order among the renderers, valid while the tree is at _rankVersion.
    std::uint64_t _rank = 0;
    std::uint64_t _rankVersion = 0;
};

}  // namespace engine
