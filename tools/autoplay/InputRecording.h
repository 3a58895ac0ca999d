#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace tools {

inline constexpr int kRecordingFormatVersion = 1;

// What a replay needs to start the same run: the build, the seed, the scene, the output size
// (pointer positions are output pixels).
struct RecordingHeader {
    int formatVersion = kRecordingFormatVersion;
    std::string gameVersion;
    std::uint64_t seed = 0;
    std::string scene;
    int width = 0;
    int height = 0;
};

// One input event and the frame whose input dispatch handled it (frames count from 0).
struct RecordedEvent {
    std::int64_t frame = 0;
    engine::InputEvent event;
};

// A recording of every input event of a run, as JSON lines: a header line, one line per event
// in the order handled, and an end line with the number of frames the run lasted (missing when
// the run was cut short). See docs/autoplay.md.
class InputRecording {
public:
    static constexpr const char* kFormatName = "skyline-input";
    static constexpr int kFormatVersion = kRecordingFormatVersion;
    // The last frame a recording may name: over a year of play at 60 frames a second, and far
    // enough from the end of int64 that "the frame after" never overflows.
    static constexpr std::int64_t kMaxFrame = (std::int64_t{1} << 31) - 1;

    RecordingHeader header;
    std::vector<RecordedEvent> events;
    std::optional<std::int64_t> endFrame;

    // nullopt and a reason naming the line when the text is not a recording this build reads.
    static std::optional<InputRecording> Parse(std::string_view text, std::string& error);
    // As Parse, the reason starting with the file's path.
    static std::optional<InputRecording> Load(const std::filesystem::path& path, std::string& error);

    std::string ToText() const;
    bool Save(const std::filesystem::path& path, std::string& error) const;

    // The lines of the file, each without its newline; the recorder writes them as the run goes.
    static std::string HeaderLine(const RecordingHeader& header);
    static std::string EventLine(const RecordedEvent& event);
    static std::string EndLine(std::int64_t frames);

    static std::string_view KindName(engine::InputEventKind kind);
    static std::optional<engine::InputEventKind> KindFromName(std::string_view name);
};

}  // namespace tools
