#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"

namespace tools {

struct HostOptions {
    std::filesystem::path assets;      // empty: found next to the binary or the source tree
    bool headless = false;             // no window, no sound device, fixed 1/60 s frames
    std::string scene;                 // empty: the first scene of the list
    std::int64_t frames = -1;          // quit after this many frames; -1 runs until closed
    std::uint64_t seed = 0;
    std::optional<std::filesystem::path> prefs;  // the save file; empty: the user's data folder
    bool inMemoryPrefs = false;        // tests: nothing touches the disk
};

// Puts the runtime and its systems together and runs frames: the app, the tests of whole scenes
// and the benchmarks all start the game this way.
class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Opens the save, builds the runtime and loads the first scene; false (with a log line) on failure.
    bool Start();
    // One frame; false once the game wants to quit or the frame budget is spent.
    bool Frame();
    // Frames until done, then quits cleanly (saving as on quit). The process exit code.
    int Run();
    // The quit hooks and unload, once.
    void Stop();

    engine::Runtime& runtime() { return *_runtime; }
    std::int64_t framesRun() const { return _framesRun; }
    static constexpr float kHeadlessFrame = 1.0f / 60.0f;

private:
    HostOptions _options;
    std::unique_ptr<engine::Runtime> _runtime;
    std::int64_t _framesRun = 0;
    bool _stopped = false;
};

}  // namespace tools
