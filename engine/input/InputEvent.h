#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class InputEventKind : std::uint8_t {
    PointerDown,
    PointerUp,
    PointerMove,
    KeyDown,
    KeyUp,
    ButtonDown,  // a game controller button
    ButtonUp,
};

// One input event, real or injected, as the UI and the recorder see it. Plain data, so a
// recording is a list of these and replaying it is injecting them again.
struct InputEvent {
    InputEventKind kind = InputEventKind::PointerDown;
    // Pointer kinds: the pointer (mouse -1, touch fingers 0, 1, ...). Button kinds: the controller.
    int id = 0;
    // Pointer kinds: output pixels, origin top left, y down.
    Vector2 position;
    // Key kinds: the SDL key name ("Space"); button kinds: the controller button name ("a").
    std::string key;

    bool IsPointer() const {
        return kind == InputEventKind::PointerDown || kind == InputEventKind::PointerUp ||
               kind == InputEventKind::PointerMove;
    }
};

// The pointer id of the left mouse button.
inline constexpr int kMousePointerId = -1;

}  // namespace engine
