/*
 * Turns SDL events and injected events into one queue of InputEvents and hands them to listeners
 * once per DispatchQueued. Both sources end in Push, which lets an event in only if it fits what
 * is already held and the caps. State is kept twice: the _queued lists run ahead and describe what
 * is held once the whole queue is handled, while _pointers, _keys and _buttons describe what is
 * held after the last event given to Apply. Push changes only the first set and Apply only the
 * second, so queries do not change between dispatches.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {
namespace {

Input* gCurrent = nullptr;
// Bounds the list that Inject searches for every unknown name; once 64 different names are stored,
// further new ones are ignored without a log line.
constexpr std::size_t kMaxUnknownNamesReported = 64;

}  // namespace

// The newest Input takes over as Current(). A pointer cap below 1 is raised to 1, so at least one
// pointer can go down. Both event buffers get the same reserve because DispatchQueued swaps them.
Input::Input(InputSettings settings) : _settings(settings) {
    if (_settings.maxPointers < 1) _settings.maxPointers = 1;
    _queue.reserve(256);
    _dispatching.reserve(256);
    gCurrent = this;
}

Input::~Input() {
    // The handles opened in HandleController belong to this object; they are closed here or when
    // their controller is removed.
    for (const Controller& c : _controllers) SDL_GameControllerClose(c.handle);
    // Clears the pointer only if it still means this object, so destroying an older Input leaves a
    // newer one current.
    if (gCurrent == this) gCurrent = nullptr;
}

Input* Input::Current() { return gCurrent; }

// Goes from name to key code and back, so different spellings end as one string: "space" becomes
// "Space" and "f" becomes "F". Held keys are compared as exact strings, so every name must pass
// through SDL's spelling first.
std::string Input::CanonicalKeyName(std::string_view keyName) {
    if (keyName.empty()) return {};
    // The copy into a std::string adds the terminating null that SDL needs and a string_view need
    // not have.
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(keyName).c_str());
    if (key == SDLK_UNKNOWN) return {};
    return SDL_GetKeyName(key);
}

std::string Input::CanonicalButtonName(std::string_view buttonName) {
    if (buttonName.empty()) return {};
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(std::string(buttonName).c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return {};
    const char* name = SDL_GameControllerGetStringForButton(button);
    return name ? name : "";
}

// Negative sizes become 0, and 0 stands for unknown: an unknown output size makes Sizes ask the
// window, and an unknown window size makes MousePixel leave positions unscaled.
void Input::SetOutputSize(int outputWidth, int outputHeight, int windowWidth, int windowHeight) {
    _outputWidth = std::max(0, outputWidth);
    _outputHeight = std::max(0, outputHeight);
    _windowWidth = std::max(0, windowWidth);
    _windowHeight = std::max(0, windowHeight);
}

// ---------------------------------------------------------------------------------------------
// SDL events

void Input::Sizes(std::uint32_t windowId, int& outputW, int& outputH, int& windowW, int& windowH) const {
    outputW = _outputWidth;
    outputH = _outputHeight;
    windowW = _windowWidth;
    windowH = _windowHeight;
    // A stored output size settles it, even if the window size is still 0; the window is asked
    // only when the output size is missing. If there is no window either, the sizes stay 0 and
    // finger positions come out as (0, 0).
    if (outputW > 0 && outputH > 0) return;
    // Not told yet: ask the window the event came from (none when headless).
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        SDL_GetWindowSizeInPixels(window, &outputW, &outputH);
        SDL_GetWindowSize(window, &windowW, &windowH);
    }
}

Vector2 Input::MousePixel(std::uint32_t windowId, int x, int y) const {
    int outputW, outputH, windowW, windowH;
    Sizes(windowId, outputW, outputH, windowW, windowH);
    Vector2 p{static_cast<float>(x), static_cast<float>(y)};
    if (windowW > 0 && windowH > 0 && outputW > 0 && outputH > 0) {
        // With an output of 2560 by 1440 and a window of 1280 by 720, a click at (100, 50) becomes
        // (200, 100).
        p.x *= static_cast<float>(outputW) / static_cast<float>(windowW);
        p.y *= static_cast<float>(outputH) / static_cast<float>(windowH);
    }
    return p;
}

void Input::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's mouse copies of them would press twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
        Push({event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp,
              kMousePointerId, MousePixel(event.button.windowID, event.button.x, event.button.y), {}});
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        // Moves are sent on whether or not the button is down; Push refuses those of a pointer
        // that is not held, so hovering produces no events.
        Push({InputEventKind::PointerMove, kMousePointerId, MousePixel(event.motion.windowID, event.motion.x, event.motion.y), {}});
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        HandleFinger(event);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat must stop here: after ReleaseAll, a key that is still physically held would
        // otherwise go down again with its next repeat.
        if (event.key.repeat != 0) return;
        const char* name = SDL_GetKeyName(event.key.keysym.sym);
        // The name is a key's only identity from here on, so a key SDL has no name for cannot be
        // tracked.
        if (!name || !*name) return;
        Push({event.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp, 0, {}, name});
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        HandleController(event);
        return;
    default:
        return;
    }
}

// Picks the lowest id not held in the queue's view, or -1 if all are taken. With 0 and 1 down,
// lifting 0 gives the next finger id 0 again. It searches _queuedPointers rather than _fingers, so
// ids held by injected pointers are avoided too.
int Input::FreeFingerPointer() const {
    for (int id = 0; id < _settings.maxPointers; ++id)
        if (std::find(_queuedPointers.begin(), _queuedPointers.end(), id) == _queuedPointers.end()) return id;
    return -1;
}

void Input::HandleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // touches SDL makes up from the mouse
    int outputW, outputH, windowW, windowH;
    Sizes(f.windowID, outputW, outputH, windowW, windowH);
    const Vector2 pixel{f.x * static_cast<float>(outputW), f.y * static_cast<float>(outputH)};
    auto slot = std::find_if(_fingers.begin(), _fingers.end(), [&](const FingerSlot& s) { return s.finger == f.fingerId; });

    if (event.type == SDL_FINGERDOWN) {
        // A second down of a finger that is already tracked keeps its pointer id instead of taking
        // another.
        int pointerId = slot != _fingers.end() ? slot->pointerId : FreeFingerPointer();
        if (pointerId < 0) {
            // Every slot is taken: the same as going over the pointer cap.
            ++_dropped;
            // Push uses the same flag, so the cap is logged once per Input whichever of the two
            // places meets it first.
            if (!_warnedPointerCap) {
                _warnedPointerCap = true;
                Log::Warning("input: more than " + std::to_string(_settings.maxPointers) +
                             " pointers at once; the extra ones are ignored");
            }
            return;
        }
        // The finger is remembered only if its down was let in. Otherwise its later motions and
        // its up find no slot and end at the check below, and listeners never see half a touch.
        if (Push({InputEventKind::PointerDown, pointerId, pixel, {}}) && slot == _fingers.end())
            _fingers.push_back({f.fingerId, pointerId});
        return;
    }
    if (slot == _fingers.end()) return;  // a finger we dropped or never saw go down
    if (event.type == SDL_FINGERMOTION) {
        Push({InputEventKind::PointerMove, slot->pointerId, pixel, {}});
        return;
    }
    // Copied first, because erasing the slot invalidates the iterator.
    const int pointerId = slot->pointerId;
    _fingers.erase(slot);
    Push({InputEventKind::PointerUp, pointerId, pixel, {}});
}

void Input::HandleController(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        const int index = event.cdevice.which;  // a device index here, an instance id everywhere else
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        // A controller already in the list is not opened again, so each one has a single handle
        // and a single matching close.
        for (const Controller& c : _controllers)
            if (c.instanceId == instance) return;
        SDL_GameController* handle = SDL_GameControllerOpen(index);
        if (!handle) {
            Log::Warning(std::string("input: cannot open game controller: ") + SDL_GetError());
            return;
        }
        // Stores the instance id because button and removal events carry that id, not the device
        // index.
        _controllers.push_back({SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle)), handle});
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const int instance = event.cdevice.which;
        auto it = std::find_if(_controllers.begin(), _controllers.end(),
                               [&](const Controller& c) { return c.instanceId == instance; });
        if (it == _controllers.end()) return;
        SDL_GameControllerClose(it->handle);
        _controllers.erase(it);
        // Buttons held on a controller that is gone would never come up.
        std::vector<Held> held;
        // Collected into a separate list first, because each Push of an up removes an entry from
        // _queuedButtons, which would break a loop over it.
        for (const Held& b : _queuedButtons)
            if (b.id == instance) held.push_back(b);
        for (const Held& b : held) Push({InputEventKind::ButtonUp, b.id, {}, b.key});
        return;
    }
    // Only button down and up reach this case, since HandleSdlEvent passes on just four controller
    // event types. The instance id goes into the event, so the same button on two controllers is
    // held as two entries.
    default: {
        const char* name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        if (!name) return;
        Push({event.type == SDL_CONTROLLERBUTTONDOWN ? InputEventKind::ButtonDown : InputEventKind::ButtonUp,
              static_cast<int>(event.cbutton.which), {}, name});
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Injection

void Input::InjectPointerDown(int pointerId, Vector2 pixel) { Push({InputEventKind::PointerDown, pointerId, pixel, {}}); }
// Pointer events carry no name to check, so these go straight to Push. The caller's id is used as
// given and shares the pointer cap with real fingers and the mouse.
void Input::InjectPointerUp(int pointerId, Vector2 pixel) { Push({InputEventKind::PointerUp, pointerId, pixel, {}}); }
void Input::InjectPointerMove(int pointerId, Vector2 pixel) { Push({InputEventKind::PointerMove, pointerId, pixel, {}}); }

void Input::InjectKey(std::string_view keyName, bool down) {
    Inject({down ? InputEventKind::KeyDown : InputEventKind::KeyUp, 0, {}, std::string(keyName)});
}

void Input::InjectButton(std::string_view buttonName, bool down, int controllerId) {
    Inject({down ? InputEventKind::ButtonDown : InputEventKind::ButtonUp, controllerId, {}, std::string(buttonName)});
}

// Brings key and button names into SDL's spelling before queueing, so an injected "space" and a
// real "Space" are the same key and either can release the other. Events with an unknown name are
// not queued.
void Input::Inject(const InputEvent& event) {
    InputEvent e = event;
    const bool isKey = e.kind == InputEventKind::KeyDown || e.kind == InputEventKind::KeyUp;
    const bool isButton = e.kind == InputEventKind::ButtonDown || e.kind == InputEventKind::ButtonUp;
    if (isKey || isButton) {
        std::string canonical = isKey ? CanonicalKeyName(e.key) : CanonicalButtonName(e.key);
        if (canonical.empty()) {
            const std::string what = std::string(isKey ? "key" : "controller button") + " '" + e.key + "'";
            // Each unknown name is logged once, so a script that repeats a bad name every frame
            // does not fill the log. The text includes the kind, so the same name used as a key
            // and as a button counts as two.
            if (std::find(_unknownNames.begin(), _unknownNames.end(), what) == _unknownNames.end() &&
                _unknownNames.size() < kMaxUnknownNamesReported) {
                _unknownNames.push_back(what);
                Log::Error("input: unknown " + what);
            }
            return;
        }
        e.key = std::move(canonical);
    }
    Push(std::move(e));
}

// Queues an up for everything held in the queue's view, so listeners get ordinary release events
// at the next dispatch and the query methods report things as held until then.
void Input::ReleaseAll() {
    // This copy and the two below are needed because Push erases from the very list being
    // released.
    const std::vector<int> pointers = _queuedPointers;
    for (int id : pointers) {
        Vector2 at;
        // The up carries the pointer's position as of the last handled event.
        for (const Pointer& p : _pointers)
            if (p.id == id) at = p.position;
        Push({InputEventKind::PointerUp, id, at, {}});
    }
    // Fingers still on the screen are forgotten: their motions and ups are ignored until they go
    // down again.
    _fingers.clear();
    const std::vector<Held> keys = _queuedKeys;
    for (const Held& k : keys) Push({InputEventKind::KeyUp, 0, {}, k.key});
    const std::vector<Held> buttons = _queuedButtons;
    for (const Held& b : buttons) Push({InputEventKind::ButtonUp, b.id, {}, b.key});
}

// ---------------------------------------------------------------------------------------------
// The queue

bool Input::Contains(const std::vector<Held>& list, int id, std::string_view key) {
    return std::any_of(list.begin(), list.end(), [&](const Held& h) { return h.id == id && h.key == key; });
}

void Input::Erase(std::vector<Held>& list, int id, std::string_view key) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Held& h) { return h.id == id && h.key == key; }),
               list.end());
}

bool Input::RoomInQueue() {
    // With a cap of 4096, the event that finds 4095 waiting still goes in and the next is refused.
    // Each refusal is counted, but only the first is logged.
    if (_queue.size() < _settings.maxQueuedEvents) return true;
    ++_dropped;
    if (!_warnedQueueFull) {
        _warnedQueueFull = true;
        Log::Warning("input: more than " + std::to_string(_settings.maxQueuedEvents) +
                     " events in one frame; the extra ones are ignored");
    }
    return false;
}

// Ups are always let in when their down was, so nothing stays held because of a cap; downs and
// moves are what a flood is made of, and what gets dropped.
bool Input::Push(InputEvent e) {
    // Returns true if the event was queued or merged into the last one. The held lists change in
    // the same call as the queue, so the next event is judged as if all earlier ones had been
    // handled.
    switch (e.kind) {
    case InputEventKind::PointerDown: {
        const bool held = std::find(_queuedPointers.begin(), _queuedPointers.end(), e.id) != _queuedPointers.end();
        // The mouse counts towards the cap. With a cap of 16, the mouse and fingers 0 to 14 fill
        // it, so the next finger gets the free id 15 but is refused here. A repeated down of a
        // held pointer adds nothing to the count and passes.
        if (!held && static_cast<int>(_queuedPointers.size()) >= _settings.maxPointers) {
            ++_dropped;
            if (!_warnedPointerCap) {
                _warnedPointerCap = true;
                Log::Warning("input: more than " + std::to_string(_settings.maxPointers) +
                             " pointers at once; the extra ones are ignored");
            }
            return false;
        }
        if (!RoomInQueue()) return false;
        if (!held) _queuedPointers.push_back(e.id);
        break;
    }
    case InputEventKind::PointerUp: {
        auto it = std::find(_queuedPointers.begin(), _queuedPointers.end(), e.id);
        // An up without a down that was let in is dropped, and erasing the entry allows one up per
        // hold. Ups skip RoomInQueue, so a full queue can still grow, but by no more than the
        // number of things held.
        if (it == _queuedPointers.end()) return false;
        _queuedPointers.erase(it);
        break;
    }
    case InputEventKind::PointerMove: {
        if (std::find(_queuedPointers.begin(), _queuedPointers.end(), e.id) == _queuedPointers.end()) return false;
        // Back-to-back moves of one pointer say no more than the last of them.
        if (!_queue.empty() && _queue.back().kind == InputEventKind::PointerMove && _queue.back().id == e.id) {
            _queue.back().position = e.position;
            return true;
        }
        if (!RoomInQueue()) return false;
        break;
    }
    case InputEventKind::KeyDown:
    case InputEventKind::ButtonDown: {
        std::vector<Held>& held = e.kind == InputEventKind::KeyDown ? _queuedKeys : _queuedButtons;
        // Keys are filed under id 0 whatever id the event carries, here and in Apply, so a down
        // and its up match.
        const int id = e.kind == InputEventKind::KeyDown ? 0 : e.id;
        // The held check runs first, so a repeated down is ignored without counting as dropped.
        if (Contains(held, id, e.key) || !RoomInQueue()) return false;
        held.push_back({id, e.key});
        break;
    }
    case InputEventKind::KeyUp:
    case InputEventKind::ButtonUp: {
        std::vector<Held>& held = e.kind == InputEventKind::KeyUp ? _queuedKeys : _queuedButtons;
        const int id = e.kind == InputEventKind::KeyUp ? 0 : e.id;
        if (!Contains(held, id, e.key)) return false;
        Erase(held, id, e.key);
        break;
    }
    }
    _queue.push_back(std::move(e));
    return true;
}

// Moves the handled state on by one event. It runs before the listeners get that event, so a
// listener asking GetKey or IsPointerDown already sees its effect.
void Input::Apply(const InputEvent& e) {
    switch (e.kind) {
    case InputEventKind::PointerDown:
    case InputEventKind::PointerMove: {
        auto it = std::find_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == e.id; });
        if (it != _pointers.end()) it->position = e.position;
        else if (e.kind == InputEventKind::PointerDown) _pointers.push_back({e.id, e.position});
        break;
    }
    case InputEventKind::PointerUp:
        _pointers.erase(std::remove_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == e.id; }),
                        _pointers.end());
        break;
    case InputEventKind::KeyDown:
        if (!Contains(_keys, 0, e.key)) _keys.push_back({0, e.key});
        // Kept apart from _keys so that a quick tap is not lost: a key that goes down and up
        // within one dispatch leaves GetKey false but both GetKeyDown and GetKeyUp true.
        _keysDownThisFrame.push_back({0, e.key});
        break;
    case InputEventKind::KeyUp:
        Erase(_keys, 0, e.key);
        _keysUpThisFrame.push_back({0, e.key});
        break;
    case InputEventKind::ButtonDown:
        if (!Contains(_buttons, e.id, e.key)) _buttons.push_back({e.id, e.key});
        break;
    case InputEventKind::ButtonUp:
        Erase(_buttons, e.id, e.key);
        break;
    }
}

void Input::DispatchQueued() {
    // A nested call would clear and swap the buffer that the outer call is still looping over.
    if (_dispatchDepth > 0) {
        Log::Error("input: DispatchQueued called from inside an input listener");
        return;
    }
    ++_dispatchDepth;
    // Cleared here and not at the end of the dispatch, so the per-frame key lists stay readable
    // until the next call.
    _keysDownThisFrame.clear();
    _keysUpThisFrame.clear();
    _dispatching.clear();
    // Listeners may inject while this runs: their events go into the other buffer, so the loop
    // below stays valid and those events wait for the next call.
    std::swap(_dispatching, _queue);
    for (const InputEvent& e : _dispatching) {
        Apply(e);
        // Listeners added now hear from the next event on; removed ones are skipped at once.
        for (std::size_t i = 0; i < _listeners.size(); ++i) {
            // Taken from the entry's unique_ptr, so the function stays where it is even if
            // AddListener makes _listeners reallocate during the call. Indexing is used for the
            // same reason, as iterators would not survive that.
            Listener* fn = _listeners[i].fn.get();
            if (_listeners[i].removed) continue;
            try {
                (*fn)(e);
            } catch (const std::exception& ex) {
                // One failing listener does not keep the event from the others, and the depth
                // counter is still brought back down below.
                Log::Error(std::string("input: a listener threw: ") + ex.what());
            } catch (...) {
                Log::Error("input: a listener threw");
            }
        }
    }
    _dispatching.clear();
    --_dispatchDepth;
    // Entries that were only marked as removed during the dispatch are erased now that no listener
    // is running.
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [](const ListenerEntry& l) { return l.removed; }),
                     _listeners.end());
}

Input::ListenerId Input::AddListener(Listener listener) {
    // Ids count up from 1, so a ListenerId of 0 can serve a caller as "none".
    _listeners.push_back({++_nextListener, std::make_unique<Listener>(std::move(listener)), false});
    return _nextListener;
}

void Input::RemoveListener(ListenerId id) {
    for (ListenerEntry& l : _listeners)
        if (l.id == id) l.removed = true;
    // During a dispatch the entry is only marked: erasing it could destroy the function that is
    // running and would shift the indices of the loop. DispatchQueued erases it at the end.
    if (_dispatchDepth == 0)
        _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [](const ListenerEntry& l) { return l.removed; }),
                         _listeners.end());
}

// ---------------------------------------------------------------------------------------------
// State

bool Input::GetKey(std::string_view keyName) const { return Contains(_keys, 0, CanonicalKeyName(keyName)); }
bool Input::GetKeyDown(std::string_view keyName) const { return Contains(_keysDownThisFrame, 0, CanonicalKeyName(keyName)); }
// An unknown name turns into an empty string, which no stored key carries, so the answer is false.
bool Input::GetKeyUp(std::string_view keyName) const { return Contains(_keysUpThisFrame, 0, CanonicalKeyName(keyName)); }

bool Input::GetButton(std::string_view buttonName) const {
    const std::string name = CanonicalButtonName(buttonName);
    // Compares names only and leaves the controller id out, so a button held on one controller is
    // enough.
    return std::any_of(_buttons.begin(), _buttons.end(), [&](const Held& b) { return b.key == name; });
}

bool Input::IsPointerDown(int pointerId) const {
    return std::any_of(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == pointerId; });
}

}  // namespace engine
