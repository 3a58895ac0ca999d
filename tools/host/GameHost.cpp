#include "tools/host/GameHost.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace tools {

GameHost::GameHost(HostOptions options) : _options(std::move(options)) {}

GameHost::~GameHost() { Stop(); }

bool GameHost::Start() {
    if (_options.inMemoryPrefs) {
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
    } else {
        const auto path = _options.prefs ? *_options.prefs : engine::PlayerPrefs::DefaultPath();
        if (path.empty()) {
            engine::Log::Error("no folder for the save file could be found; progress is kept in memory only");
            engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
        } else {
            engine::PlayerPrefs::Use(engine::PrefsStore::Open(path));
        }
    }
    engine::RuntimeSettings settings;
    settings.assetRoot = _options.assets.empty() ? engine::AssetDatabase::LocateDefaultRoot(nullptr) : _options.assets;
    settings.seed = _options.seed;
    settings.deterministicLoads = _options.headless;
    _runtime = std::make_unique<engine::Runtime>(std::move(settings));
    if (!_runtime->ok()) return false;
    const auto& scenes = _runtime->project().scenes;
    const std::string first = !_options.scene.empty() ? _options.scene : (scenes.empty() ? std::string() : scenes.front().name);
    if (first.empty()) {
        engine::Log::Error("the scene list is empty");
        return false;
    }
    return _runtime->LoadSceneNow(first);
}

bool GameHost::Frame() {
    if (!_runtime || _stopped) return false;
    if (_options.frames >= 0 && _framesRun >= _options.frames) return false;
    _runtime->Step(kHeadlessFrame);
    ++_framesRun;
    return !_runtime->quitRequested();
}

int GameHost::Run() {
    while (Frame()) {
    }
    Stop();
    return 0;
}

void GameHost::Stop() {
    if (_stopped || !_runtime) return;
    _stopped = true;
    _runtime->Shutdown();
}

}  // namespace tools
