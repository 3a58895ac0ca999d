/*
 * Shifts a layer against its parent's movement, always from the positions recorded in Start, so
 * rounding errors do not build up from frame to frame.
 */
#include "game/camera/ParallaxScroll.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void ParallaxScroll::Start() {
    // The negated test also sends NaN to the sprite's width.
    if (!(_period > 0.0f))
        if (auto* renderer = GetComponent<engine::SpriteRenderer>(); renderer && renderer->sprite())
            _period = renderer->sprite()->size().x * transform().localScale().x;
    _startX = transform().localPosition().x;
    const engine::Transform* parent = transform().parent();
    _originX = parent ? parent->position().x : 0.0f;
}

void ParallaxScroll::LateUpdate() {
    const engine::Transform* parent = transform().parent();
    if (!parent) return;
    // With _factor 0.2 and _period 5, a parent 20 units along gives a shift of -4, which wraps to
    // 1.
    float shift = -(parent->position().x - _originX) * _factor;
    // Wrapped to within half a tile of where it started: a tiled layer looks the same a tile over.
    if (_period > 0.0f) shift -= _period * std::round(shift / _period);
    engine::Vector3 p = transform().localPosition();
    p.x = _startX + shift;
    transform().SetLocalPosition(p);
}

ENGINE_REGISTER(ParallaxScroll) {
    t.Field("_factor", &ParallaxScroll::_factor).Field("_period", &ParallaxScroll::_period);
}

}  // namespace game
