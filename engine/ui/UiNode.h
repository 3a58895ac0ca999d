#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;

// One laid-out UI object, in drawing order.
struct UiNode {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    UiRect rect;       // canvas units, lower left origin, y up
    UiRect pixelRect;  // output pixels, upper left origin, y down
    // Output pixels per local unit: the canvas scale times the scale of the object and its parents.
    Vector2 pixelsPerUnit{1.0f, 1.0f};
    // The product of the alphas of the CanvasGroups on the object and above it.
    float alpha = 1.0f;
};

}  // namespace engine
