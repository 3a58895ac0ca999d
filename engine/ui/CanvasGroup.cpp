/*
 * Holds a fade value and invalidates the UI whenever it changes or the group is enabled or
 * disabled.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    // NaN and infinities become 1, so a bad value shows the group fully.
    const float clamped = std::isfinite(alpha) ? Mathf::Clamp01(alpha) : 1.0f;
    if (clamped == _alpha) return;
    _alpha = clamped;
    UiSystem::Invalidate();
}

void CanvasGroup::OnEnable() { UiSystem::Invalidate(); }

void CanvasGroup::OnDisable() { UiSystem::Invalidate(); }

ENGINE_REGISTER(CanvasGroup) { t.Field("alpha", &CanvasGroup::_alpha).Method("SetAlpha", &CanvasGroup::SetAlpha); }

}  // namespace engine
