#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingLayer.h"

namespace engine {

class RenderBatch;

// Something Renderer2D draws in the world (sprites, lines). Drawn back to front by sorting
// layer, then sortingOrder, then depth (higher z further back), then hierarchy order.
class Renderer : public Behaviour {
    ENGINE_TYPE(Renderer, Behaviour)
public:
    SortingLayer sortingLayer;
    int sortingOrder = 0;

protected:
    friend class Renderer2D;
    // The world box it covers when its object is placed by `world`; false when it draws nothing.
    virtual bool Bounds(const Affine2D& world, Vector2& min, Vector2& max) const = 0;
    // Adds its triangles to the frame.
    virtual void Draw(RenderBatch& batch, const Affine2D& world) = 0;
};

}  // namespace engine
