/*
 * Sets up and tears down the runtime and holds the pointer through which other code reaches it.
 * Construction opens the assets, settles the project settings, resets time and the random state,
 * then creates two empty scenes. Teardown goes through Shutdown, which sends the quit hooks while
 * the scenes still stand and only then unloads them. App events reach behaviours by a walk of the
 * live list.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeParts.h"
#include "engine/core/Time.h"

// The runtime's seams each have a file: RuntimeFrame.cpp (the frame loop), RuntimeActivation.cpp
// (waking, enabling and the live list), RuntimeDestroy.cpp, RuntimeScenes.cpp (loading and
// switching) and RuntimeRoutines.cpp.

namespace engine {
namespace {
Runtime* gCurrent = nullptr;
}  // namespace

Runtime::Runtime(RuntimeSettings settings) : _settings(std::move(settings)) {
    if (gCurrent) Log::Error("a second runtime was created while one is running");
    gCurrent = this;
    _assets = std::make_unique<AssetDatabase>(_settings.assetRoot);
    if (_settings.project) {
        _project = *_settings.project;
    } else {
        // Project::Load reads through _assets, so the database has to exist by now. On failure the
        // defaults stand in and ok() turns false, but construction still completes.
        std::string error;
        auto project = Project::Load(*_assets, error);
        if (project) {
            _project = std::move(*project);
        } else {
            Log::Error("cannot read the project settings: " + error);
            _project = Project::Default();
            _ok = false;
        }
    }
    Time::Reset(_project.fixedTimestep);
    Random::InitState(_settings.seed);
    _active = std::make_unique<Scene>("");
    _active->_loaded = true;
    _kept = std::make_unique<Scene>("DontDestroyOnLoad");
    _kept->_loaded = true;
}

Runtime::~Runtime() {
    Shutdown();
    // Destroying a joinable std::thread would terminate the program, so a running load is waited
    // for.
    if (_pendingLoad && _pendingLoad->worker.joinable()) _pendingLoad->worker.join();
    _graveyard.clear();
    _componentGraveyard.clear();
    _active.reset();
    _kept.reset();
    // With runtimes A then B, gCurrent is B, and destroying A must not clear it.
    if (gCurrent == this) gCurrent = nullptr;
}

Runtime& Runtime::Current() {
    if (!gCurrent) {
        Log::Error("no runtime is running");
        std::abort();
    }
    return *gCurrent;
}

bool Runtime::HasCurrent() { return gCurrent != nullptr; }

void Runtime::AddSystem(RuntimeSystem* system) {
    // Null and repeated pointers are ignored; the list does not own its systems.
    if (system && std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
}

void Runtime::RemoveSystem(RuntimeSystem* system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
}

// --- app events -----------------------------------------------------------------------------

void Runtime::SendApplicationFocus(bool hasFocus) {
    ForEachLive(false, [hasFocus](Behaviour& b) { hooks::Run("OnApplicationFocus", b, [&] { b.OnApplicationFocus(hasFocus); }); });
}

void Runtime::SendApplicationPause(bool paused) {
    ForEachLive(false, [paused](Behaviour& b) { hooks::Run("OnApplicationPause", b, [&] { b.OnApplicationPause(paused); }); });
}

void Runtime::Shutdown() {
    // The destructor calls this again after an explicit shutdown; the hooks must not run twice.
    if (_shutDown) return;
    ForEachLive(false, [](Behaviour& b) { hooks::Run("OnApplicationQuit", b, [&] { b.OnApplicationQuit(); }); });
    _shutDown = true;
    _pendingScene.reset();
    UnloadScene(*_active);
    UnloadScene(*_kept);
    StopAllRoutines();
    _startQueue.clear();
    // At a non-zero depth the buried objects stay allocated until a later clearing, at the latest
    // in the destructor.
    if (hooks::depth == 0) {
        _graveyard.clear();
        _componentGraveyard.clear();
    }
}

}  // namespace engine
