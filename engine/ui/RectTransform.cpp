#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace engine {

void RectTransform::Set(Vector2& field, Vector2 value) {
    if (field.x == value.x && field.y == value.y) return;
    field = value;
    UiSystem::Invalidate();
}

UiRect RectTransform::LayoutIn(const UiRect& parent) const {
    const Vector2 anchorLow{parent.x + parent.width * _anchorMin.x, parent.y + parent.height * _anchorMin.y};
    const Vector2 anchorHigh{parent.x + parent.width * _anchorMax.x, parent.y + parent.height * _anchorMax.y};
    const Vector2 stretch = anchorHigh - anchorLow;
    // A negative size (a sizeDelta that shrinks past nothing) is an empty rect, not a flipped one.
    const Vector2 size{std::max(0.0f, stretch.x + _sizeDelta.x), std::max(0.0f, stretch.y + _sizeDelta.y)};
    // The point between the anchors that the pivot sits on before anchoredPosition moves it.
    const Vector2 anchorPoint{anchorLow.x + stretch.x * _pivot.x, anchorLow.y + stretch.y * _pivot.y};
    const Vector2 pivotAt = anchorPoint + _anchoredPosition;
    return {pivotAt.x - size.x * _pivot.x, pivotAt.y - size.y * _pivot.y, size.x, size.y};
}

void RectTransform::StretchToParent() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    SetSizeDelta({0.0f, 0.0f});
    SetAnchoredPosition({0.0f, 0.0f});
}

ENGINE_REGISTER(RectTransform) {
    t.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

}  // namespace engine
