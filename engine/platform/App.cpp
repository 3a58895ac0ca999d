#include "engine/platform/App.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer2D.h"

namespace engine {

App::App(Runtime& runtime, FrameClock clock) : _runtime(runtime), _clock(std::move(clock)) {
    _eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!_eventsStarted) Log::Warning(std::string("cannot start SDL events: ") + SDL_GetError());
}

App::~App() {
    if (_eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int App::AddEventListener(EventListener listener) {
    const int id = _nextListenerId++;
    // Adding to the list being walked would move the listener that is running.
    (_dispatching ? _addedWhileDispatching : _listeners).push_back({id, std::move(listener)});
    return id;
}

void App::RemoveEventListener(int id) {
    for (Listener& l : _listeners)
        if (l.id == id) l.removed = true;
    std::erase_if(_addedWhileDispatching, [id](const Listener& l) { return l.id == id; });
    if (!_dispatching) std::erase_if(_listeners, [](const Listener& l) { return l.removed; });
}

void App::PumpEvents() {
    if (!_eventsStarted) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void App::SetFocus(bool hasFocus) {
    if (hasFocus == _hasFocus) return;
    _hasFocus = hasFocus;
    _runtime.SendApplicationFocus(hasFocus);
}

void App::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    _runtime.SendApplicationPause(paused);
}

void App::HandleKey(const SDL_Event& event) {
    if (event.key.repeat) return;
    if (event.key.keysym.scancode == SDL_SCANCODE_F11 && _window) _window->ToggleFullscreen();
    if (event.key.keysym.scancode == SDL_SCANCODE_F12 && _renderer) {
        const std::filesystem::path file = Screenshots::NewPath();
        _renderer->RequestScreenshot(file, [this, file](bool saved) {
            if (_screenshotListener) _screenshotListener(saved, file);
        });
    }
}

void App::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            _runtime.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: SetPaused(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: SetPaused(false); break;
                case SDL_WINDOWEVENT_CLOSE: _runtime.RequestQuit(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            HandleKey(event);
            break;
        default:
            break;
    }
    _dispatching = true;
    for (Listener& listener : _listeners) {
        if (listener.removed) continue;
        try {
            listener.handle(event);
        } catch (const std::exception& e) {
            if (!listener.reported) Log::Error(std::string("an event listener threw: ") + e.what());
            listener.reported = true;
        } catch (...) {
            if (!listener.reported) Log::Error("an event listener threw");
            listener.reported = true;
        }
    }
    _dispatching = false;
    std::erase_if(_listeners, [](const Listener& l) { return l.removed; });
    for (Listener& l : _addedWhileDispatching) _listeners.push_back(std::move(l));
    _addedWhileDispatching.clear();
}

bool App::RunFrame() {
    PumpEvents();
    if (_runtime.quitRequested()) return false;
    Step();
    return !_runtime.quitRequested();
}

std::int64_t App::Run(std::int64_t maxFrames) {
    std::int64_t frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        PumpEvents();
        if (_runtime.quitRequested()) break;
        Step();
        ++frames;
    }
    return frames;
}

namespace {
bool IsPress(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN)  // the window's own keys still work
        return e.key.keysym.scancode != SDL_SCANCODE_F11 && e.key.keysym.scancode != SDL_SCANCODE_F12;
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_CONTROLLERBUTTONDOWN;
}
}  // namespace

// A scene is built on the main thread at the end of a frame, and its first frame (textures made,
// every Start run) takes long too; clicks and keys made meanwhile wait in the queue and would land
// on the new scene, which the player has not seen yet. They belong to the old one: the presses are
// dropped (releases and everything else go on as usual).
void App::DropPressesMadeBeforeTheSwitch() {
    if (!_eventsStarted) return;
    SDL_PumpEvents();
    std::vector<SDL_Event> waiting;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!IsPress(event)) waiting.push_back(event);
    for (const SDL_Event& e : waiting) HandleEvent(e);
}

void App::Step() {
    const Scene* before = &_runtime.activeScene();
    _runtime.Step(_clock.Tick());
    // The new scene is built while the old one still exists, so a switch always changes the address.
    if (&_runtime.activeScene() != before) {
        DropPressesMadeBeforeTheSwitch();
        _firstFrameOfScene = true;
    } else if (_firstFrameOfScene) {
        _firstFrameOfScene = false;
        DropPressesMadeBeforeTheSwitch();
    }
    // Minimised, vsync no longer paces the loop; do not spin a core for nothing.
    if (_paused && !_clock.isFixed()) SDL_Delay(16);
}

}  // namespace engine
