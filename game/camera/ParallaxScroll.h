#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// Depth for a backdrop layer that rides on the camera (the far city, the near city): the layer
// slides back by `_factor` of the distance the view has scrolled, so it moves across the screen at
// that fraction of the roofs' speed (0 stays with the view, 1 moves with the world). A tiled layer
// wraps every tile width, so it never runs out.
class ParallaxScroll : public engine::Behaviour {
    ENGINE_TYPE(ParallaxScroll, engine::Behaviour)
public:
    float factor() const { return _factor; }

private:
    void Start() override;
    void LateUpdate() override;

    float _factor = 0.2f;
    // The repeat of the tiled sprite in world units; 0: the width of the layer's sprite.
    float _period = 0.0f;

    float _startX = 0.0f;
    float _originX = 0.0f;  // the parent's x when the layer started
};

}  // namespace game
