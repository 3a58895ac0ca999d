#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

UiRect RectTransform::LayoutIn(const UiRect& parent) const {
    const Vector2 anchorLow{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    const Vector2 anchorHigh{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    const Vector2 stretch = anchorHigh - anchorLow;
    // A negative size (a sizeDelta that shrinks past nothing) is an empty rect, not a flipped one.
    const Vector2 size{std::max(0.0f, stretch.x + sizeDelta.x), std::max(0.0f, stretch.y + sizeDelta.y)};
    // The point between the anchors that the pivot sits on before anchoredPosition moves it.
    const Vector2 anchorPoint{anchorLow.x + stretch.x * pivot.x, anchorLow.y + stretch.y * pivot.y};
    const Vector2 pivotAt = anchorPoint + anchoredPosition;
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

ENGINE_REGISTER(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
