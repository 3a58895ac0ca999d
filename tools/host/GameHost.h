#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"

namespace engine {
class AnimationSystem;
class Input;
class PhysicsWorld;
class SimulatedAdNetwork;
class UiSystem;
class App;
class AudioSystem;
class RenderBackend;
class Renderer2D;
class Window;
}  // namespace engine

namespace tools {

struct HostOptions {
    std::filesystem::path assets;      // empty: found next to the binary or the source tree
    bool headless = false;             // no window, no sound device, fixed 1/60 s frames
    std::string scene;                 // empty: the first scene of the list
    std::int64_t frames = -1;          // quit after this many frames; -1 runs until closed
    std::uint64_t seed = 0;
    std::optional<std::filesystem::path> prefs;  // the save file; empty: the user's data folder
    bool inMemoryPrefs = false;        // tests: nothing touches the disk
    std::optional<std::filesystem::path> screenshot;  // written from the last frame
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Windowed runs start as the last one ended (size, place, full screen), kept in this file;
    // empty: window.json in the data folder. A size or full screen given here wins.
    std::optional<std::filesystem::path> windowState;
    bool sizeGiven = false;
    bool fullscreenGiven = false;
    // Headless runs normally skip drawing; tests and screenshots can ask for the software renderer.
    bool drawHeadless = false;
    std::string ads = "sim";           // sim, off or nofill
    // The prepared-asset cache folder (empty path: the user's cache folder); none: no cache.
    std::optional<std::filesystem::path> preparedCache;
};

// Puts the runtime and its systems together and runs frames: the app, the tests of whole scenes
// and the benchmarks all start the game this way.
class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Opens the save, the window (or the offscreen target), the systems, and loads the first scene.
    // False (with a log line) when the game cannot start, or a save named in the options is
    // empty or not a file.
    bool Start();
    // One frame; false once the game wants to quit or the frame budget is spent.
    bool Frame();
    // Frames until done, then quits cleanly (saving as on quit). The process exit code.
    int Run();
    // True unless a screenshot was asked for and not written (the reason is in the log).
    bool ScreenshotDone() const;
    // The quit hooks and unload, once.
    void Stop();

    engine::Runtime& runtime() { return *_runtime; }
    engine::Renderer2D* renderer() { return _renderer.get(); }
    engine::Input& input() { return *_input; }
    engine::UiSystem& ui() { return *_ui; }
    engine::SimulatedAdNetwork& ads() { return *_ads; }
    std::int64_t framesRun() const { return _framesRun; }
    const HostOptions& options() const { return _options; }
    // Replays: real input stops reaching the game (closing the window still works).
    void SetRealInputEnabled(bool enabled) { _realInput = enabled; }
    // Called at the start of every frame, before input is handled (the autoplay bot, replays).
    void SetBeforeFrame(std::function<void(GameHost&)> hook) { _beforeFrame = std::move(hook); }

    static constexpr float kHeadlessFrame = 1.0f / 60.0f;

private:
    // The --prefs file can be a save file (checked before anything opens).
    bool SaveFileUsable() const;
    void OpenSave();
    // The save, the prepared-asset cache, the runtime and the name of the first scene.
    bool MakeRuntime(std::string& first);
    // The window and its renderer, or the headless backend.
    bool OpenOutput();
    // The systems, on the output.
    bool OpenPresentation();
    void SyncOutputSize();
    std::filesystem::path WindowStateFile() const;
    void SaveWindowState();
    bool LastFrame() const { return _options.frames >= 0 && _framesRun + 1 >= _options.frames; }

    HostOptions _options;
    std::unique_ptr<engine::Runtime> _runtime;
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::RenderBackend> _ownBackend;  // headless: offscreen or null
    std::unique_ptr<engine::Renderer2D> _renderer;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::AnimationSystem> _animation;
    std::unique_ptr<engine::AudioSystem> _audio;
    std::unique_ptr<engine::Input> _input;
    std::unique_ptr<engine::UiSystem> _ui;
    std::unique_ptr<engine::SimulatedAdNetwork> _ads;
    std::unique_ptr<engine::RuntimeSystem> _inputPump;
    std::unique_ptr<engine::App> _app;
    std::function<void(GameHost&)> _beforeFrame;
    std::int64_t _framesRun = 0;
    bool _stopped = false;
    bool _screenshotAsked = false;
    bool _screenshotWritten = false;
    bool _realInput = true;
    std::array<int, 4> _outputSize{};  // pixels and points last given to the input
};

}  // namespace tools
