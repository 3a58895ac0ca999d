/*
 * Matches input events against a named key or controller button and keeps the list of enabled
 * bindings. Names go through Canonical, which caches the spelling that events are compared with.
 * Each binding takes its pointer id at construction and uses it again on disable to cancel its own
 * press.
 */
#include "engine/ui/KeyBinding.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

std::vector<KeyBinding*>& EnabledList() {
    static std::vector<KeyBinding*> list;
    return list;
}
// Counts down from -1000, clear of the mouse's -1 and the fingers' 0 and up.
int gNextPointerId = -1000;

}  // namespace

ENGINE_ENUM(KeyBindingAction, "KeyBindingAction", {{"Hold", 0}, {"Click", 1}});

KeyBinding::KeyBinding() : _pointerId(gNextPointerId--) {
    if (gNextPointerId < -1000000) gNextPointerId = -1000;  // ids are only ever compared, so wrapping is harmless
}

KeyBinding::~KeyBinding() { Unlist(); }

const std::vector<KeyBinding*>& KeyBinding::Enabled() { return EnabledList(); }

bool KeyBinding::Matches(const InputEvent& event) const {
    switch (event.kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp: {
        // Key events are compared with key only and button events with controllerButton only,
        // since a name such as "a" can exist in both. A name that resolves to nothing matches no
        // event.
        const std::string& name = Canonical(key, true);
        return !name.empty() && event.key == name;
    }
    case InputEventKind::ButtonDown:
    case InputEventKind::ButtonUp: {
        const std::string& name = Canonical(controllerButton, false);
        return !name.empty() && event.key == name;
    }
    default:
        return false;
    }
}

const std::string& KeyBinding::Canonical(const std::string& name, bool isKey) const {
    NameCache& cache = isKey ? _key : _button;
    // The public fields can be changed at any time, so the cached source name is compared on each
    // call. An unknown name is therefore logged once per change, not at every event.
    if (cache.from != name) {
        cache.from = name;
        cache.canonical = isKey ? Input::CanonicalKeyName(name) : Input::CanonicalButtonName(name);
        if (!name.empty() && cache.canonical.empty())
            Log::Error("KeyBinding on " + gameObject().Path() + ": unknown " + (isKey ? "key '" : "controller button '") +
                       name + "'");
    }
    return cache.canonical;
}

void KeyBinding::OnEnable() {
    // Typos in scene files show up at load, not at the first key press.
    Canonical(key, true);
    Canonical(controllerButton, false);
    auto& list = EnabledList();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void KeyBinding::OnDisable() {
    Unlist();
    // A held panel would otherwise stay pressed for good: nothing is left to send its up.
    if (UiSystem* ui = UiSystem::Current()) ui->CancelPointer(_pointerId, true);
}

void KeyBinding::Unlist() {
    auto& list = EnabledList();
    // Erasing an empty range does nothing, so the destructor can call this after OnDisable has.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

ENGINE_REGISTER(KeyBinding) {
    t.Field("key", &KeyBinding::key)
        .Field("controllerButton", &KeyBinding::controllerButton)
        .Field("action", &KeyBinding::action)
        .Field("target", &KeyBinding::target);
}

}  // namespace engine
