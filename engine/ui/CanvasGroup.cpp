#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::isfinite(alpha) ? Mathf::Clamp01(alpha) : 1.0f; }

ENGINE_REGISTER(CanvasGroup) { t.Field("alpha", &CanvasGroup::_alpha).Method("SetAlpha", &CanvasGroup::SetAlpha); }

}  // namespace engine
