#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Behaviours implement these to receive pointer events from the UI. The event goes to the
// raycast target under the pointer, or to the nearest parent that handles it (see docs/ui.md).

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// A pointer went down on this object (or on a child that does not handle downs).
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// A pointer that went down on this object was released, wherever it is now.
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// A pointer went down and was released on this object.
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// A marker for targets that take pointers already down. A pointer (or a Hold key binding) still
// held when this object comes up under it, or whose press here was cut short because the object
// went away for a moment, presses it again at once. Touch panels take them, so a hold carried
// through a pause or a new life goes on; buttons never do, so a tap never lands on a button that
// appeared under a finger.
class IHeldPointerTarget {
public:
    virtual ~IHeldPointerTarget() = default;
};

}  // namespace engine
