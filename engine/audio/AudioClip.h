#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Asset.h"

namespace engine {

// A sound under assets/sounds/: synthesised from its description when it is loaded and kept as
// one copy of 16-bit samples, which the mixer reads (music streams from them). Lives until the
// program ends, like every asset.
class AudioClip final : public Asset {
public:
    // Builds a clip from samples made in code (tests, tools); `name` stands in for the asset path.
    // nullptr and `error` when the samples cannot make a WAV.
    static std::unique_ptr<AudioClip> FromPcm(PcmBuffer pcm, bool isMusic, std::string name, std::string& error);
    ~AudioClip() override;

    // Seconds of sound at its own rate.
    float length() const { return _length; }
    // A "music" file: a loop meant to repeat. Effects are one-shots.
    bool isMusic() const { return _isMusic; }
    bool loopHint() const { return _isMusic; }
    const PcmBuffer& pcm() const { return *_pcm; }
    // The same samples, for a stream that may outlive the clip.
    std::shared_ptr<const PcmBuffer> sharedPcm() const { return _pcm; }
    std::size_t sampleBytes() const { return _pcm->samples.size() * sizeof(std::int16_t); }
    // Clips alive now and the bytes of samples they hold (the memory report).
    static int LiveCount() { return gLiveCount.load(std::memory_order_relaxed); }
    static std::size_t LiveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }
    // The asset path, or the name given in code (for log lines and the null backend's records).
    std::string DisplayName() const { return assetPath().empty() ? _name : assetPath(); }
    std::string DebugName() const override { return DisplayName(); }

private:
    AudioClip() = default;

    static inline std::atomic<int> gLiveCount{0};
    static inline std::atomic<std::size_t> gLiveBytes{0};

    std::shared_ptr<const PcmBuffer> _pcm;
    float _length = 0.0f;
    bool _isMusic = false;
    std::string _name;
};

}  // namespace engine
