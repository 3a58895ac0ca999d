#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

// Keeps the hero in sight at the top of the view: while the hero is behind the status bar's
// strip, the whole bar (the CanvasGroup on the same object) fades, and it comes back when the hero
// is clear again.
class StatusBarFade : public engine::Behaviour {
    ENGINE_TYPE(StatusBarFade, engine::Behaviour)
public:
    // Whether the hero's box was behind the strip at the last check.
    bool heroBehind() const { return _heroBehind; }

private:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    bool HeroBehindStrip() const;

    engine::Ref<engine::RectTransform> _strip;
    float _alphaBehind = 0.3f;
    // Alpha per second of real time.
    float _fadeSpeed = 6.0f;
    // Half the hero's box in world units, about its body's position.
    float _heroHalfWidth = 0.45f;
    float _heroHalfHeight = 0.75f;

    engine::Ref<engine::CanvasGroup> _group;
    bool _heroBehind = false;
};

}  // namespace game
