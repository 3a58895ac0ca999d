#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

// The root of a UI: its object's subtree is laid out in a rect of referenceResolution-like
// units that covers the whole screen, and drawn over the world. The scale from canvas units to
// pixels blends the width ratio and the height ratio logarithmically, so a layout made for
// 1920 × 1080 holds in portrait as well: matchWidthOrHeight 0 keeps the width, 1 the height.
class Canvas : public Behaviour {
    ENGINE_TYPE(Canvas, engine::Behaviour)
public:
    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 size);
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    // Canvases with a higher order are drawn later, on top, and are hit first.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);

    ~Canvas() override;

    // Canvas units to output pixels on a screen of this many pixels.
    float ScaleFactorFor(Vector2 screenPixels) const;
    // From the UI's last layout.
    float scaleFactor() const { return _scaleFactor; }
    Vector2 size() const { return _size; }

    // Enabled and active canvases, in the order they were enabled.
    static const std::vector<Canvas*>& Enabled();

private:
    friend class UiSystem;
    void OnEnable() override;
    void OnDisable() override;
    void Unlist();

    Vector2 _referenceResolution{1920.0f, 1080.0f};
    float _matchWidthOrHeight = 0.5f;
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
    Vector2 _size;
};

}  // namespace engine
