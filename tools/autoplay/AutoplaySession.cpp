/*
 * Adds recording, replay, the bot and the run report to a game host. Prepare comes first, since a
 * recording can set the host's options; Attach then builds the chosen helpers and hooks
 * BeforeFrame into the host, which drives them frame by frame; Finish writes the results and
 * unhooks. The parsed recording waits in the session between Prepare and Attach, and a helper that
 * was not asked for stays null and is skipped.
 */
#include "tools/autoplay/AutoplaySession.h"

#include <SDL_events.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/OutputFile.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer2D.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/autoplay/InputRecorder.h"
#include "tools/autoplay/InputReplay.h"
#include "tools/autoplay/ReportCollector.h"
#include "tools/host/GameHost.h"

#ifndef SKYLINE_VERSION
// Stands in when the build defines no version.
#define SKYLINE_VERSION "0.1.0"
#endif

namespace tools {
namespace {

// A host that can be told to stop handing real input to the game.
template <class Host>
concept MutesRealInput = requires(Host& host) { host.SetRealInputEnabled(false); };

template <class Host>
bool MuteRealInput(Host& host) {
    // Decided at compile time: for a host without the setter the call is discarded, so the code
    // still builds and the caller learns that it needs another way.
    if constexpr (MutesRealInput<Host>) {
        host.SetRealInputEnabled(false);
        return true;
    } else {
        return false;
    }
}

}  // namespace

AutoplaySession::AutoplaySession(SessionOptions options) : _options(std::move(options)) {}

AutoplaySession::~AutoplaySession() = default;

const char* AutoplaySession::GameVersion() { return SKYLINE_VERSION; }

// Options given by the user win over the recording's header, and the header fills in the rest.
// With seed 7 in the header and none given, the run uses 7; with 9 given, it uses 9 and warns. A
// mismatch is never an error, but a recording that cannot be loaded is.
bool AutoplaySession::Prepare(HostOptions& options, const GivenOptions& given) {
    if (_options.replay && _options.autoplay) {
        engine::Log::Error("--replay and --autoplay cannot be used together: the replay already holds every touch");
        return false;
    }
    if (!_options.replay) return true;

    std::string error;
    _toReplay = InputRecording::Load(*_options.replay, error);
    if (!_toReplay) {
        engine::Log::Error("cannot replay " + error);
        return false;
    }
    const RecordingHeader& header = _toReplay->header;
    if (header.gameVersion != GameVersion())
        engine::Log::Warning("replay: recorded with version " + header.gameVersion + ", this is " + GameVersion() +
                             "; the run may differ");
    if (!given.seed) options.seed = header.seed;
    else if (options.seed != header.seed)
        engine::Log::Warning("replay: recorded with seed " + std::to_string(header.seed) + ", run with " +
                             std::to_string(options.seed) + "; the run will differ");
    if (!given.scene) options.scene = header.scene;
    else if (options.scene != header.scene)
        engine::Log::Warning("replay: recorded in the scene '" + header.scene + "', run in '" + options.scene + "'");
    if (!given.window) {
        options.width = header.width;
        options.height = header.height;
    } else if (options.width != header.width || options.height != header.height) {
        engine::Log::Warning("replay: recorded at " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                             "; touches are in those pixels and may miss at another size");
    }
    // This replay is a throwaway used to work out the length of the run; _toReplay stays in place
    // for Attach.
    if (!given.frames) options.frames = InputReplay(*_toReplay).FramesToRun();
    if (!_toReplay->endFrame)
        engine::Log::Warning("replay: the recording has no end line (the recorded run was cut short)");
    return true;
}

// On false the frame hook has not been set, so the host runs without the session.
bool AutoplaySession::Attach(GameHost& host) {
    if (_options.report) {
        // Found out now rather than after a long run.
        std::string error;
        if (!engine::OutputFile::CanWrite(*_options.report, error)) {
            engine::Log::Error("cannot write the report: " + error);
            return false;
        }
    }
    if (_options.record) {
        RecordingHeader header;
        header.gameVersion = GameVersion();
        header.seed = host.options().seed;
        header.scene = host.runtime().activeScene().name();
        // Pointer positions are output pixels: a high-DPI window has more of them than it asked for.
        header.width = host.options().width;
        header.height = host.options().height;
        if (const engine::Renderer2D* renderer = host.renderer(); renderer && renderer->backend().Width() > 0) {
            header.width = renderer->backend().Width();
            header.height = renderer->backend().Height();
        }
        _recorder = std::make_unique<InputRecorder>();
        std::string error;
        if (!_recorder->Start(host.input(), *_options.record, header, error)) {
            engine::Log::Error(error);
            // Finish closes any recorder it finds, so one that failed to start must not be left
            // here.
            _recorder.reset();
            return false;
        }
    }
    if (_toReplay) {
        _replay = std::make_unique<InputReplay>(std::move(*_toReplay));
        // Moving from an optional does not empty it, so it is reset to show that the recording has
        // been handed over.
        _toReplay.reset();
        IgnoreRealInput(host);
    }
    if (_options.autoplay) _bot = std::make_unique<AutoplayBot>(host.input(), host.ui(), _options.tuning);
    if (_options.report) _collector = std::make_unique<ReportCollector>();
    // The hook holds a plain pointer to this session, which must stay alive and in place until
    // Finish removes the hook.
    host.SetBeforeFrame([this](GameHost& h) { BeforeFrame(h); });
    return true;
}

void AutoplaySession::IgnoreRealInput(GameHost& host) {
    if (MuteRealInput(host)) return;
    // No way to tell the host: real input events are dropped from SDL's queue before each frame
    // pumps it. A headless host has none to drop.
    _flushRealInput = !host.options().headless;
}

// The order matters. The collector looks first, at what the previous frame left. The recorder
// learns the frame number before the replay or the bot injects anything, so their events fall
// under this frame. Real input is flushed before either of them acts.
void AutoplaySession::BeforeFrame(GameHost& host) {
    const std::int64_t frame = host.framesRun();
    if (_collector) _collector->Observe();
    if (_recorder) _recorder->SetFrame(frame);
    if (_flushRealInput) {
        // Pumping first brings waiting system events into the queue, where the flush can reach
        // them. The range runs from keys through mouse, controllers and touch to gestures; quit
        // and window events lie outside it, so the window can still be closed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
    }
    if (_replay) _replay->InjectFrame(host.input(), frame);
    if (_bot) _bot->Step();
}

bool AutoplaySession::Finish(GameHost& host) {
    if (_finished) return true;
    // Set before the work starts, so a second call writes nothing and returns true.
    _finished = true;
    bool ok = true;
    if (_recorder) {
        std::string error;
        if (!_recorder->Finish(host.framesRun(), error)) {
            engine::Log::Error(error);
            ok = false;
        }
    }
    // The report is written even if the recording failed; either failure makes the result false.
    if (_collector) {
        const RunReport report = _collector->Finish(host.framesRun());
        std::string error;
        if (!report.Write(*_options.report, error)) {
            engine::Log::Error("cannot write the report: " + error);
            ok = false;
        }
    }
    // Ending early is only a warning and leaves the result as it is. With 120 events recorded and
    // 100 injected, it reports 20 left.
    if (_replay && !_replay->finished())
        engine::Log::Warning("replay: the run ended before the recording did (" +
                             std::to_string(_replay->recording().events.size() - _replay->injectedCount()) +
                             " events left)");
    host.SetBeforeFrame(nullptr);
    return ok;
}

}  // namespace tools
