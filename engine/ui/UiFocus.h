#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Button;
class UiDrawContext;
class UiSystem;
struct InputEvent;

// The keyboard and controller focus. Every button a pointer could reach at its centre (active,
// interactable, not under a dialog's dim or another screen) can take it; arrows or the D-pad move
// it to the nearest such button in that direction, Return, Space or A click it. A screen names its
// first button with `Button.focusFirst`; when the focused button goes away, the focus goes back to
// the last focused button that can take it again (the one that opened a dialog), else to a
// `focusFirst` button, else to the first button drawn. The ring shows once a key was used and
// hides when a pointer goes down.
class UiFocus {
public:
    explicit UiFocus(UiSystem& ui) : _ui(ui) {}

    // A key or controller button down that no binding took. True when the focus used it.
    bool HandleKeyDown(const InputEvent& event);
    void PointerUsed() { _visible = false; }
    // The focused button by the last layout (picked again when it can no longer take the focus).
    Button* Current();
    bool visible() const { return _visible; }
    // The ring around the focused button, over everything else of the UI.
    void Draw(UiDrawContext& ctx);
    // A new scene: nothing of the old one is remembered.
    void Reset();

    enum class Move { Up, Down, Left, Right, Next };
    // Moves the focus; false when there is nowhere to go.
    bool MoveFocus(Move move);

private:
    bool CanTake(const Button& button) const;
    std::vector<Button*> Candidates() const;
    Button* Pick() const;
    void Set(Button* button);

    UiSystem& _ui;
    Ref<Button> _current;
    std::vector<Ref<Button>> _history;  // last focused first
    bool _visible = false;
};

}  // namespace engine
