/*
 * Assembles the game and drives it frame by frame, in a window or headless. Start checks the save
 * path, makes the runtime on a worker while this thread opens the output, then joins the two,
 * attaches the systems and loads the first scene. Frame runs the hook, asks for the screenshot on
 * the last budgeted frame and lets the app run one frame. Output size changes reach the input, UI
 * and ads through a single sync method. Stop shuts the runtime down once, and the destructor then
 * frees the parts in a fixed order.
 */
#include "tools/host/GameHost.h"

#include <SDL_events.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>


#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/PreparedCache.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/App.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/Window.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/WindowState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/UiSystem.h"

namespace tools {
namespace {

// Hands the input of the frame to the UI before the fixed steps run, once the output size is known.
class InputPump final : public engine::RuntimeSystem {
public:
    InputPump(engine::Input& input, std::function<void()> beforeDispatch)
        : _input(input), _beforeDispatch(std::move(beforeDispatch)) {}
    void BeginFrame(float) override {
        if (_beforeDispatch) _beforeDispatch();
        _input.DispatchQueued();
    }

private:
    // Not owned: the host must destroy the pump before the input, as its destructor does.
    engine::Input& _input;
    std::function<void()> _beforeDispatch;
};

// ~/Pictures/x.png rather than /home/ann/Pictures/x.png.
std::string ShortPath(const std::filesystem::path& file) {
    const std::string text = file.string();
    const char* home = std::getenv("HOME");
    if (home && *home) {
        const std::string h = std::filesystem::path(home).lexically_normal().string();
        // The slash check keeps the match to whole folder names: with a home of /home/ann, a file
        // under /home/annette stays unshortened.
        if (text.size() > h.size() && text.compare(0, h.size(), h) == 0 && text[h.size()] == '/')
            return "~" + text.substr(h.size());
    }
    return text;
}

}  // namespace

GameHost::GameHost(HostOptions options) : _options(std::move(options)) {}

// Stop comes first, while the window can still report its placement and the systems are alive for
// the runtime's shutdown. The explicit resets matter: left to member order, the runtime would be
// destroyed last, after the window and the backend.
GameHost::~GameHost() {
    Stop();
    // Systems go before what they draw or play on, and before SDL itself.
    _app.reset();
    _ads.reset();
    _ui.reset();
    _inputPump.reset();
    _input.reset();
    _audio.reset();
    _animation.reset();
    _physics.reset();
    _renderer.reset();
    _runtime.reset();
    _ownBackend.reset();
    _window.reset();
}

bool GameHost::SaveFileUsable() const {
    if (_options.inMemoryPrefs || !_options.prefs) return true;
    // A save named on the command line that cannot be one is a mistake to point out, not a file
    // to move aside or write over.
    if (_options.prefs->empty()) {
        engine::Log::Error("--prefs: an empty path names no save file");
        return false;
    }
    const engine::OutputFile::Target target = engine::OutputFile::Inspect(*_options.prefs);
    // An absent path is accepted, since a new save can start there.
    if (target.kind != engine::OutputFile::Kind::Absent && target.kind != engine::OutputFile::Kind::Regular) {
        engine::Log::Error("--prefs " + _options.prefs->string() + ": " +
                           (target.kind == engine::OutputFile::Kind::Stream ? std::string("it is a device or a pipe")
                                                                           : target.why) +
                           ", not a save file; it is left as it is");
        return false;
    }
    return true;
}

// Runs before the runtime is constructed, so the chosen store is already in use by then. Without
// any usable path the game still starts, with progress lost at exit.
void GameHost::OpenSave() {
    if (_options.inMemoryPrefs) {
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
        return;
    }
    const auto path = _options.prefs ? *_options.prefs : engine::PlayerPrefs::DefaultPath();
    if (path.empty()) {
        engine::Log::Error("no folder for the save file could be found; progress is kept in memory only");
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
    } else {
        engine::PlayerPrefs::Use(engine::PrefsStore::Open(path));
    }
}

// Runs while the worker is still making the runtime, so nothing here may touch _runtime; the
// window icon, which needs the assets, waits for OpenPresentation.
bool GameHost::OpenOutput() {
    if (_options.headless) {
        // A screenshot needs real pixels even when ordinary headless drawing is off; otherwise the
        // null backend only has to supply a size.
        if (_options.drawHeadless || _options.screenshot) {
            std::string error;
            auto offscreen = engine::SdlRenderBackend::CreateOffscreen(_options.width, _options.height, error);
            if (!offscreen) {
                engine::Log::Error("no offscreen renderer: " + error);
                return false;
            }
            _ownBackend = std::move(offscreen);
        } else {
            _ownBackend = std::make_unique<engine::NullRenderBackend>(_options.width, _options.height);
        }
        return true;
    }
    engine::WindowSettings settings;
    settings.width = _options.width;
    settings.height = _options.height;
    settings.fullscreen = _options.fullscreen;
    std::string stateError;
    if (const auto state = engine::WindowState::Load(WindowStateFile(), stateError)) {
        // Size and place are restored together or not at all, and full screen is decided
        // separately: with only a size given, the remembered full-screen state still applies.
        if (!_options.sizeGiven) {
            settings.width = state->width;
            settings.height = state->height;
            settings.x = state->x;
            settings.y = state->y;
        }
        if (!_options.fullscreenGiven) settings.fullscreen = state->fullscreen;
    } else if (!stateError.empty()) {
        engine::Log::Error("the window's last size is not used: " + stateError);
    }
    std::string error;
    _window = engine::Window::Create(settings, error);
    if (!_window) {
        engine::Log::Error("cannot open a window (" + error + "); run with --headless where there is no display");
        return false;
    }
    return true;
}

// Needs both the runtime and the output. The app comes after the systems because its listeners
// reach the input and the UI through this host.
bool GameHost::OpenPresentation() {
    // The window has its own backend; _ownBackend is set only in headless runs.
    engine::RenderBackend* backend = _window ? &_window->backend() : _ownBackend.get();
    if (_window) _window->SetIcon(_runtime->assets().root() / "sprites/ui/app_icon.svg");
    _physics = std::make_unique<engine::PhysicsWorld>();
    _runtime->AddSystem(_physics.get());
    _renderer = std::make_unique<engine::Renderer2D>(*backend);
    // A headless screenshot is of the last frame: the frames before it need no drawing.
    _renderer->SetDrawOnlyForScreenshots(_options.headless && !_options.drawHeadless);
    _runtime->AddSystem(_renderer.get());
    _animation = std::make_unique<engine::AnimationSystem>();
    _runtime->AddSystem(_animation.get());
    _audio = std::make_unique<engine::AudioSystem>(engine::AudioSystem::CreateBackend(_options.headless));
    _runtime->AddSystem(_audio.get());
    _input = std::make_unique<engine::Input>();
    // Size, full-screen and display changes do not always send an event (no window manager, a
    // display swap): the real output size is read every frame.
    _inputPump = std::make_unique<InputPump>(*_input, [this] { SyncOutputSize(); });
    _runtime->AddSystem(_inputPump.get());
    _ui = std::make_unique<engine::UiSystem>(_input.get());
    _runtime->AddSystem(_ui.get());
    _ui->AttachToRenderer(*_renderer);

    engine::AdSettings adSettings;
    if (auto mode = engine::AdSettings::ParseMode(_options.ads)) adSettings.mode = *mode;
    else engine::Log::Error("unknown ad mode '" + _options.ads + "' (sim, off or nofill); using sim");
    _ads = std::make_unique<engine::SimulatedAdNetwork>(adSettings);
    _ads->Attach(*_runtime);

    // Headless time moves by a fixed step however long a frame really takes, so 600 frames make 10
    // seconds.
    _app = std::make_unique<engine::App>(*_runtime, _options.headless ? engine::FrameClock::Fixed(kHeadlessFrame)
                                                                      : engine::FrameClock::Realtime());
    _app->SetWindow(_window.get());
    _app->SetRenderer(_renderer.get());
    _app->SetScreenshotListener([this](bool saved, const std::filesystem::path& file) {
        _ui->ShowNotice(saved ? "Screenshot saved to " + ShortPath(file) : "The screenshot could not be saved");
    });
    _app->AddEventListener([this](const SDL_Event& event) {
        // Replays block only the input itself; the size check below still runs, so the layout
        // keeps following the window.
        if (_realInput) {
            _input->HandleSdlEvent(event);
            // Keys let go while another window has the focus send no release here, so they would
            // otherwise stay held.
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) _input->ReleaseAll();
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncOutputSize();
    });
    // Gives the input and the UI their size before the first scene loads.
    SyncOutputSize();
    return true;
}

void GameHost::SyncOutputSize() {
    // Pixels from the backend (a window's, or the offscreen or null one headless), points from the window.
    const int w = _renderer->backend().Width(), h = _renderer->backend().Height();
    // Pixels and points differ on high-density displays: a 1280x720 window may have 2560x1440
    // pixels. The input receives both pairs, the UI and the ads only the pixels. Headless, the two
    // pairs are equal.
    const std::array<int, 4> now = _window ? std::array<int, 4>{w, h, _window->width(), _window->height()}
                                           : std::array<int, 4>{w, h, w, h};
    // This is called every frame as well as on size events, so an unchanged size ends here.
    if (now == _outputSize) return;
    _outputSize = now;
    _input->SetOutputSize(now[0], now[1], now[2], now[3]);
    // The UI lays out for pointers even on frames that draw nothing.
    _ui->SetScreenSize(now[0], now[1]);
    if (_ads) _ads->SetScreenSize(now[0], now[1]);
    if (_window) engine::Log::Debug("output " + std::to_string(now[0]) + "x" + std::to_string(now[1]) + " pixels");
}

// Runs on the worker thread of Start. The save and the cache are set up before the runtime, and
// the scene name is handed back through the parameter.
bool GameHost::MakeRuntime(std::string& first) {
    OpenSave();
    if (_options.preparedCache) {
        engine::PreparedCache::Settings cache;
        cache.folder = _options.preparedCache->empty() ? engine::PreparedCache::DefaultFolder() : *_options.preparedCache;
        engine::PreparedCache::Shared().Open(std::move(cache));
    } else {
        // The cache is shared by the whole process, so one opened by an earlier host must be
        // closed explicitly.
        engine::PreparedCache::Shared().Close();
    }
    engine::RuntimeSettings settings;
    settings.assetRoot = _options.assets.empty() ? engine::AssetDatabase::LocateDefaultRoot(nullptr) : _options.assets;
    settings.seed = _options.seed;
    settings.deterministicLoads = _options.headless;
    _runtime = std::make_unique<engine::Runtime>(std::move(settings));
    if (!_runtime->ok()) return false;
    const auto& scenes = _runtime->project().scenes;
    // A scene named in the options wins over the first in the project's list.
    first = !_options.scene.empty() ? _options.scene : (scenes.empty() ? std::string() : scenes.front().name);
    if (first.empty()) {
        engine::Log::Error("the scene list is empty");
        return false;
    }
    return true;
}

bool GameHost::Start() {
    if (!SaveFileUsable()) return false;  // before any window opens
    // Opening the window and its renderer takes tens of ms on this thread and needs nothing else:
    // the sound library, the save, the runtime and the first scene's sprites and sounds (parsed,
    // or read from the cache) are made on a worker meanwhile.
    std::string first;
    bool made = false;
    std::jthread early([this, &first, &made] {
        engine::AudioSystem::PrepareBackend(_options.headless);
        made = MakeRuntime(first);
        if (made) _runtime->PrepareScene(first);
    });
    const bool output = OpenOutput();
    // The worker writes first and made by reference, so neither may be read before this join. It
    // is also needed when the output failed, as the worker is still using this host.
    early.join();
    // Evaluated left to right: the systems are attached only if both halves succeeded, and the
    // scene loads only once they are.
    return made && output && OpenPresentation() && _runtime->LoadSceneNow(first);
}

bool GameHost::Frame() {
    if (!_runtime || _stopped) return false;
    // With a budget of 3, frames run at counts 0, 1 and 2, and the fourth call returns false. A
    // negative budget sets no limit.
    if (_options.frames >= 0 && _framesRun >= _options.frames) return false;
    if (_beforeFrame) _beforeFrame(*this);
    // The request has to be made before RunFrame so that this last frame is the one captured; with
    // a budget of 3 that is at count 2.
    if (_options.screenshot && LastFrame() && !_screenshotAsked) {
        _screenshotAsked = true;
        const auto path = *_options.screenshot;
        _renderer->RequestScreenshot(path, [this, path](bool saved) {
            _screenshotWritten = saved;
            if (!saved) engine::Log::Error("the screenshot could not be written to " + path.string());
        });
    }
    const bool going = _app->RunFrame();
    ++_framesRun;
    return going;
}

int GameHost::Run() {
    while (Frame()) {
    }
    Stop();
    // A missing screenshot makes the exit code 1 even when the game itself ran normally.
    return ScreenshotDone() ? 0 : 1;
}

bool GameHost::ScreenshotDone() const {
    if (!_options.screenshot || _screenshotWritten) return true;
    // The callback has said why; a run that ended early never asked for the picture.
    if (!_screenshotAsked)
        engine::Log::Error("the game ended before its last frame: no screenshot was written to " +
                           _options.screenshot->string());
    return false;
}

std::filesystem::path GameHost::WindowStateFile() const {
    return _options.windowState ? *_options.windowState : engine::WindowState::DefaultPath();
}

void GameHost::SaveWindowState() {
    const std::filesystem::path file = WindowStateFile();
    // Headless runs have no window and so leave the remembered state untouched.
    if (!_window || file.empty()) return;
    const engine::Window::Placement p = _window->windowedPlacement();
    // The windowed placement is stored beside the full-screen flag, so a run that ends in full
    // screen still keeps its window size.
    const engine::WindowState state{p.x, p.y, p.width, p.height, _window->fullscreen()};
    std::string error;
    if (!state.Save(file, error)) engine::Log::Error("the window's size is not kept for the next start: " + error);
}

void GameHost::Stop() {
    if (_stopped || !_runtime) return;
    // Set before the shutdown, so a second call, such as the destructor's after Run, does nothing,
    // and Frame refuses to go on. The objects themselves stay alive until the destructor.
    _stopped = true;
    SaveWindowState();
    _runtime->Shutdown();
}

}  // namespace tools
