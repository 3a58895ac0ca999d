#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

struct InputEvent;

enum class KeyBindingAction {
    Hold,   // key down presses the target like a pointer on it, key up releases it
    Click,  // key down clicks the target's Button, when it is active and interactable
};

// A keyboard key or a controller button standing in for a pointer on a UI object, so every
// touch control also works from a keyboard or a pad. One binding per component; put several on
// the canvas. Each binding presses with its own pointer id, so it never cancels a finger.
class KeyBinding : public Behaviour {
    ENGINE_TYPE(KeyBinding, engine::Behaviour)
public:
    // SDL key name ("Space", "F", "Escape"); empty for none.
    std::string key;
    // SDL controller button name ("a", "x", "start"); empty for none.
    std::string controllerButton;
    KeyBindingAction action = KeyBindingAction::Hold;
    Ref<GameObject> target;

    KeyBinding();
    ~KeyBinding() override;

    // The pointer id its presses use: -1000, -1001, ... one per binding.
    int pointerId() const { return _pointerId; }
    bool Matches(const InputEvent& event) const;

    // Enabled and active bindings, in the order they were enabled.
    static const std::vector<KeyBinding*>& Enabled();

private:
    void OnEnable() override;
    void OnDisable() override;
    void Unlist();
    // SDL's spelling of `name`, worked out again only when the public field changes.
    const std::string& Canonical(const std::string& name, bool isKey) const;

    struct NameCache {
        std::string from;
        std::string canonical;
    };
    mutable NameCache _key;
    mutable NameCache _button;
    int _pointerId;
};

}  // namespace engine
