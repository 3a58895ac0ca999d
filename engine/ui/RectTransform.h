#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The anchored rectangle of a UI object inside its parent's rectangle, in canvas units with
// y up. Anchors are fractions of the parent rect (0, 0 its lower-left corner, 1, 1 its upper
// right); when both anchors meet, sizeDelta is the size; when they are apart, the rect stretches
// with the parent and sizeDelta is added to the stretched size. anchoredPosition moves the pivot
// away from the anchor point. The transform's scale scales the rect (and its children) about
// its pivot; its position and rotation are not used by the UI. The setters tell the UI that its
// layout is out of date, so it is laid out again only after something changed.
class RectTransform : public Component {
    ENGINE_TYPE(RectTransform, engine::Component)
public:
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 value) { Set(_anchorMin, value); }
    void SetAnchorMax(Vector2 value) { Set(_anchorMax, value); }
    // Both anchors at once.
    void SetAnchors(Vector2 min, Vector2 max) {
        Set(_anchorMin, min);
        Set(_anchorMax, max);
    }
    void SetPivot(Vector2 value) { Set(_pivot, value); }
    void SetAnchoredPosition(Vector2 value) { Set(_anchoredPosition, value); }
    void SetSizeDelta(Vector2 value) { Set(_sizeDelta, value); }

    // This rect laid out in a parent rect (both in the same units), before any scale.
    UiRect LayoutIn(const UiRect& parent) const;
    // Anchors at the parent's corners and no size change: the rect is the parent's.
    void StretchToParent();

    // From the UI's last layout: in canvas units (lower left origin, y up) and in output
    // pixels (upper left origin, y down). Zero until the object has been laid out once.
    const UiRect& rect() const { return _rect; }
    const UiRect& pixelRect() const { return _pixelRect; }

private:
    friend class UiSystem;
    static void Set(Vector2& field, Vector2 value);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0.0f, 0.0f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    UiRect _rect;
    UiRect _pixelRect;
};

}  // namespace engine
