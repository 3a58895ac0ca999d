#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tools/autoplay/BotBrain.h"
#include "tools/autoplay/InputRecording.h"

namespace tools {

class AutoplayBot;
class GameHost;
class InputRecorder;
class InputReplay;
class ReportCollector;
struct HostOptions;

// What the command line asked for.
struct SessionOptions {
    std::optional<std::filesystem::path> record;  // --record FILE
    std::optional<std::filesystem::path> replay;  // --replay FILE
    std::optional<std::filesystem::path> report;  // --report FILE
    bool autoplay = false;                        // --autoplay
    BotTuning tuning;
};

// Which host options the command line set itself: a replay takes the others from its recording.
struct GivenOptions {
    bool seed = false;
    bool scene = false;
    bool window = false;
    bool frames = false;
};

// Records, replays, plays and reports a run of the game host, all from the host's frame hook:
// the recorder writes what each frame's input dispatch handles, the replay and the bot inject
// before it, and the report reads the managers at the start of each frame and after the last.
class AutoplaySession {
public:
    explicit AutoplaySession(SessionOptions options);
    ~AutoplaySession();
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    // Before the host is made: reads the recording to replay and fits the host options to it
    // (seed, scene, window size and frame count, unless the command line gave them). False, with
    // the reason in the log, when the options clash or the recording cannot be read.
    bool Prepare(HostOptions& options, const GivenOptions& given);
    // After host.Start(): starts the recorder, the replay, the bot and the report, and takes the
    // host's frame hook. False, with the reason in the log, when the recording cannot be created.
    bool Attach(GameHost& host);
    // After the last frame and before host.Stop(): ends the recording and writes the report.
    // False, with the reason in the log, when either could not be written.
    bool Finish(GameHost& host);

    AutoplayBot* bot() { return _bot.get(); }
    const InputRecorder* recorder() const { return _recorder.get(); }

    static const char* GameVersion();

private:
    void BeforeFrame(GameHost& host);
    void IgnoreRealInput(GameHost& host);

    SessionOptions _options;
    std::optional<InputRecording> _toReplay;
    std::unique_ptr<InputRecorder> _recorder;
    std::unique_ptr<InputReplay> _replay;
    std::unique_ptr<AutoplayBot> _bot;
    std::unique_ptr<ReportCollector> _collector;
    bool _flushRealInput = false;
    bool _finished = false;
};

}  // namespace tools
