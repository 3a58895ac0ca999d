#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Interleaved signed 16-bit samples. The synthesiser makes mono 44100 Hz.
struct PcmBuffer {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    float Seconds() const;
};

// Either pcm is set, or error says where in the description the fault is
// ("/layers/0/freq: expected a number from 1 to 20000 (Hz), got -5").
struct SynthResult {
    std::optional<PcmBuffer> pcm;
    std::string error;
};

// Renders a sound description (an "effect" or a looping "music" track; the
// format is in docs/sounds.md). Deterministic: the same description always
// gives the same samples. Never throws; bad input gives an error and no pcm.
SynthResult SynthesizeSound(const nlohmann::json& description);

// Reads and renders a sound file (JSON, comments allowed). The error starts
// with the file's path and is also written to the log.
SynthResult SynthesizeSoundFile(const std::filesystem::path& file);

}  // namespace engine
