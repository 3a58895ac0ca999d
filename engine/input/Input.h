#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

struct InputSettings {
    // Pointers held down at once; further downs are dropped (a flood of touches stays harmless).
    int maxPointers = 16;
    // Events waiting for the next frame; beyond this, new downs and moves are dropped.
    std::size_t maxQueuedEvents = 4096;
};

// Turns SDL events (mouse, touch, keyboard, game controllers) and injected events into one
// stream of InputEvents. Events wait in a queue and are handed to the listeners at the start
// of the frame (DispatchQueued), so handlers run at one fixed point of the frame loop.
class Input {
public:
    using Listener = std::function<void(const InputEvent&)>;
    using ListenerId = std::uint32_t;

    explicit Input(InputSettings settings = {});
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The input service made last and still alive, or nullptr.
    static Input* Current();

    // Feeds one event from the platform's event pump (ignores kinds it does not use).
    void HandleSdlEvent(const SDL_Event& event);
    // Touch positions are normalised by SDL and scaled by the output size; mouse positions are in
    // window points and scaled by output / window when both are known (high-DPI windows). Until
    // this is called, the sizes are asked from the event's window.
    void SetOutputSize(int outputWidth, int outputHeight, int windowWidth = 0, int windowHeight = 0);

    // The same path for tests, the autoplay bot and replays.
    void InjectPointerDown(int pointerId, Vector2 pixel);
    void InjectPointerUp(int pointerId, Vector2 pixel);
    void InjectPointerMove(int pointerId, Vector2 pixel);
    // keyName as SDL names keys ("Space", "F", "Escape"); case does not matter.
    void InjectKey(std::string_view keyName, bool down);
    // buttonName as SDL names controller buttons ("a", "x", "start").
    void InjectButton(std::string_view buttonName, bool down, int controllerId = 0);
    void Inject(const InputEvent& event);
    // Lets go of every pointer, key and button held (focus lost, controller gone).
    void ReleaseAll();

    // Start of the frame: hands every queued event, in order, to the listeners. Events injected
    // by a listener wait for the next frame.
    void DispatchQueued();
    std::size_t queuedCount() const { return _queue.size(); }
    // Events thrown away by the caps since the start.
    std::uint64_t droppedCount() const { return _dropped; }

    // Listeners see every event as it is handled (the UI, the recorder), in the order added.
    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

    // State after the events handled so far.
    bool GetKey(std::string_view keyName) const;
    // Went down / up in this frame's dispatch.
    bool GetKeyDown(std::string_view keyName) const;
    bool GetKeyUp(std::string_view keyName) const;
    // On any controller.
    bool GetButton(std::string_view buttonName) const;
    bool IsPointerDown(int pointerId) const;
    int pointerCount() const { return static_cast<int>(_pointers.size()); }

    // SDL's spelling of a key or controller button name, or "" when SDL does not know it.
    static std::string CanonicalKeyName(std::string_view keyName);
    static std::string CanonicalButtonName(std::string_view buttonName);

private:
    struct Held {
        int id;
        std::string key;
        bool operator==(const Held&) const = default;
    };
    struct FingerSlot {
        std::int64_t finger;
        int pointerId;
    };
    struct ListenerEntry {
        ListenerId id;
        std::unique_ptr<Listener> fn;  // stays put while listeners are added during a dispatch
        bool removed;
    };
    struct Pointer {
        int id;
        Vector2 position;
    };

    bool Push(InputEvent event);
    bool RoomInQueue();
    void Apply(const InputEvent& event);
    void HandleFinger(const SDL_Event& event);
    void HandleController(const SDL_Event& event);
    void Sizes(std::uint32_t windowId, int& outputW, int& outputH, int& windowW, int& windowH) const;
    Vector2 MousePixel(std::uint32_t windowId, int x, int y) const;
    int FreeFingerPointer() const;
    static bool Contains(const std::vector<Held>& list, int id, std::string_view key);
    static void Erase(std::vector<Held>& list, int id, std::string_view key);

    InputSettings _settings;
    std::vector<InputEvent> _queue;
    std::vector<InputEvent> _dispatching;  // swapped with _queue, capacity kept
    std::vector<ListenerEntry> _listeners;
    ListenerId _nextListener = 0;
    int _dispatchDepth = 0;

    // What is down as far as the queue knows: decides which downs, ups and moves are let in.
    std::vector<int> _queuedPointers;
    std::vector<Held> _queuedKeys;     // id 0
    std::vector<Held> _queuedButtons;  // id: controller
    std::vector<FingerSlot> _fingers;

    // What is down after the events handled so far.
    std::vector<Pointer> _pointers;
    std::vector<Held> _keys;
    std::vector<Held> _keysDownThisFrame;
    std::vector<Held> _keysUpThisFrame;
    std::vector<Held> _buttons;

    struct Controller {
        int instanceId;
        _SDL_GameController* handle;
    };
    std::vector<Controller> _controllers;

    int _outputWidth = 0, _outputHeight = 0;
    int _windowWidth = 0, _windowHeight = 0;
    std::uint64_t _dropped = 0;
    bool _warnedPointerCap = false;
    bool _warnedQueueFull = false;
    std::vector<std::string> _unknownNames;  // reported once each
};

}  // namespace engine
