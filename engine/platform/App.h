#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/platform/FrameClock.h"

union SDL_Event;

namespace engine {

class Renderer2D;
class Runtime;
class Window;

// The SDL side of the frame loop: pumps events (to the runtime's app hooks and to listeners such
// as the input module), then steps the runtime by the clock's frame time.
class App {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    App(Runtime& runtime, FrameClock clock);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Every event goes to every listener, in the order they were added. Returns an id for removal.
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

    // F11 toggles this window's fullscreen.
    void SetWindow(Window* window) { _window = window; }
    // F12 saves a screenshot of the next frame to the pictures folder.
    void SetRenderer(Renderer2D* renderer) { _renderer = renderer; }
    // Told where each F12 screenshot went, once it is written (or could not be).
    using ScreenshotListener = std::function<void(bool saved, const std::filesystem::path& file)>;
    void SetScreenshotListener(ScreenshotListener listener) { _screenshotListener = std::move(listener); }

    // Drains SDL's queue through HandleEvent.
    void PumpEvents();
    // Focus and minimise changes reach the runtime once each (repeats are dropped); quit asks the
    // runtime to quit; then the listeners hear the event.
    void HandleEvent(const SDL_Event& event);

    // Events, then one runtime step. False once quitting was asked for.
    bool RunFrame();
    // Frames until quit (or maxFrames when not negative); returns how many were stepped.
    std::int64_t Run(std::int64_t maxFrames = -1);

    bool hasFocus() const { return _hasFocus; }
    bool paused() const { return _paused; }

private:
    struct Listener {
        int id;
        EventListener handle;
        bool removed = false;
        bool reported = false;  // a listener that throws on every event is logged once
    };
    void SetFocus(bool hasFocus);
    void SetPaused(bool paused);
    void HandleKey(const SDL_Event& event);
    void Step();
    void DropPressesMadeBeforeTheSwitch();

    Runtime& _runtime;
    FrameClock _clock;
    Window* _window = nullptr;
    Renderer2D* _renderer = nullptr;
    ScreenshotListener _screenshotListener;
    std::vector<Listener> _listeners;
    std::vector<Listener> _addedWhileDispatching;
    bool _dispatching = false;
    int _nextListenerId = 1;
    bool _hasFocus = true;
    bool _paused = false;
    bool _eventsStarted = false;
    bool _firstFrameOfScene = false;  // the next frame is the first of a new scene
};

}  // namespace engine
