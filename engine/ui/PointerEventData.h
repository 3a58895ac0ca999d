#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// What a pointer handler is told about one pointer event.
struct PointerEventData {
    // The mouse is -1, touch fingers 0, 1, ...; key bindings use ids from -1000 down.
    int pointerId = 0;
    // Output pixels, origin top left, y down.
    Vector2 position;
    // Units of the canvas the event happened on, origin lower left, y up.
    Vector2 canvasPosition;
    // The raycast target under the pointer (at an up: where it was released, null over nothing;
    // for key bindings: the bound object).
    GameObject* hitObject = nullptr;
};

}  // namespace engine
