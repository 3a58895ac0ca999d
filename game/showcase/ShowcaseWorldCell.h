#pragma once

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class LineRenderer;
class RectTransform;
}  // namespace engine

namespace game {

// Keeps a world sample inside a UI rect: each frame the object moves to the rect's centre and
// takes the scale that fits it in, so world art and UI share one grid whatever the screen's shape.
// Panels stretch to cover their rect; samples keep their proportions, and the lines in them
// (which an object's scale does not thicken) are thinned with them. The scale is set as the
// object's local one, so its parents must be unscaled (UI objects are: the UI ignores their transform).
class ShowcaseWorldCell : public engine::Behaviour {
    ENGINE_TYPE(ShowcaseWorldCell, engine::Behaviour)
public:
    // Lays the UI out for the current output once per frame, so every cell reads this frame's rects.
    static void RefreshUiLayout();

    // Moves and scales the object into the cell's last laid-out rect; false while there is none.
    bool Place();

private:
    void LateUpdate() override;
    engine::Vector2 ContentSize() const;

    engine::Ref<engine::RectTransform> _cell;
    bool _stretch = false;              // cover the cell exactly, else fit inside it
    engine::Vector2 _size{0.0f, 0.0f};  // the sample's extent at scale 1; zero: its sprite's size
    float _maxScale = 1.0f;             // fitted samples never grow past this

    std::vector<std::pair<engine::Ref<engine::LineRenderer>, float>> _lineWidths;  // as set in the file
    bool _linesFound = false;
};

}  // namespace game
