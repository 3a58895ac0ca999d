/*
 * Fades the status bar while the hero's box, projected to the screen, overlaps the strip.
 * LateUpdate repeats the test on each call and moves the group's alpha one step towards its
 * target, so the change is gradual both ways.
 */
#include "game/screens/StatusBarFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerProperty.h"

namespace game {

void StatusBarFade::Awake() { _group = GetComponent<engine::CanvasGroup>(); }

// Each enabling starts opaque, so a fade cut short by disabling does not carry over.
void StatusBarFade::OnEnable() {
    _heroBehind = false;
    if (_group) _group->SetAlpha(1.0f);
}

bool StatusBarFade::HeroBehindStrip() const {
    const engine::Camera* camera = engine::Camera::main();
    // With any of these absent the hero counts as clear, which brings the bar back to full alpha.
    if (!camera || !_strip || !PlayerProperty::Instance) return false;
    const engine::Vector3 p = PlayerProperty::Instance->transform().position();
    // Screen y grows downwards: the box's top-left and bottom-right corners.
    const engine::Vector3 a = camera->WorldToScreenPoint({p.x - _heroHalfWidth, p.y + _heroHalfHeight, p.z});
    const engine::Vector3 b = camera->WorldToScreenPoint({p.x + _heroHalfWidth, p.y - _heroHalfHeight, p.z});
    const engine::UiRect strip = _strip->pixelRect();
    // The boxes must overlap on both axes; edges that merely touch don't count.
    return a.x < strip.xMax() && b.x > strip.x && a.y < strip.yMax() && b.y > strip.y;
}

void StatusBarFade::LateUpdate() {
    _heroBehind = HeroBehindStrip();
    if (!_group) return;
    const float target = _heroBehind ? _alphaBehind : 1.0f;
    // At speed 6 a frame of 0.05 s gives a step of 0.3: alpha goes 1, 0.7, 0.4 and then stops at
    // 0.3, held there by std::max. Unscaled time keeps the fade moving while the game's time scale
    // is 0.
    const float step = _fadeSpeed * engine::Time::unscaledDeltaTime();
    const float now = _group->alpha();
    _group->SetAlpha(now < target ? std::min(now + step, target) : std::max(now - step, target));
}

ENGINE_REGISTER(StatusBarFade) {
    t.Field("_strip", &StatusBarFade::_strip)
        .Field("_alphaBehind", &StatusBarFade::_alphaBehind)
        .Field("_fadeSpeed", &StatusBarFade::_fadeSpeed)
        .Field("_heroHalfWidth", &StatusBarFade::_heroHalfWidth)
        .Field("_heroHalfHeight", &StatusBarFade::_heroHalfHeight);
}

}  // namespace game
