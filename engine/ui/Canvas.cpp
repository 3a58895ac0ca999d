/*
 * Keeps the list of enabled canvases and works out the scale from canvas units to pixels. Setters
 * and list changes call UiSystem::Invalidate, while a setter given the value already held returns
 * early and leaves the layout alone.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

std::vector<Canvas*>& EnabledList() {
    // Built on first use, so it does not depend on the order in which files' statics are
    // initialised.
    static std::vector<Canvas*> list;
    return list;
}

}  // namespace

void Canvas::SetReferenceResolution(Vector2 size) {
    if (size.x == _referenceResolution.x && size.y == _referenceResolution.y) return;
    _referenceResolution = size;
    UiSystem::Invalidate();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    if (match == _matchWidthOrHeight) return;
    _matchWidthOrHeight = match;
    UiSystem::Invalidate();
}

void Canvas::SetSortingOrder(int order) {
    if (order == _sortingOrder) return;
    _sortingOrder = order;
    UiSystem::Invalidate();
}

float Canvas::ScaleFactorFor(Vector2 screen) const {
    // Written as negated comparisons so that NaN also ends here, as do zero and negative sizes,
    // before the division and log2.
    if (!(_referenceResolution.x > 0.0f) || !(_referenceResolution.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f))
        return 1.0f;
    const float match = Mathf::Clamp01(_matchWidthOrHeight);
    const float logWidth = std::log2(screen.x / _referenceResolution.x);
    const float logHeight = std::log2(screen.y / _referenceResolution.y);
    // For 1080 × 1920 against 1920 × 1080 the logs are about -0.83 and 0.83; a match of 0.5 blends
    // them to 0, a scale of 1.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Canvas::~Canvas() { Unlist(); }

const std::vector<Canvas*>& Canvas::Enabled() { return EnabledList(); }

void Canvas::OnEnable() {
    auto& list = EnabledList();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    UiSystem::Invalidate();
}

void Canvas::OnDisable() { Unlist(); }

void Canvas::Unlist() {
    auto& list = EnabledList();
    const auto end = std::remove(list.begin(), list.end(), this);
    // Already off the list, as when the destructor runs after OnDisable: no new layout is asked
    // for.
    if (end == list.end()) return;
    list.erase(end, list.end());
    UiSystem::Invalidate();
}

ENGINE_REGISTER(Canvas) {
    t.Field("referenceResolution", &Canvas::_referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::_sortingOrder);
}

}  // namespace engine
