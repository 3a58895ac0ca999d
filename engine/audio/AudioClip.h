#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Asset.h"

namespace engine {

// A sound under assets/sounds/: synthesised from its description when it is loaded, kept as
// samples and as the WAV bytes the mixer decodes. Lives until the program ends, like every asset.
class AudioClip final : public Asset {
public:
    // Builds a clip from samples made in code (tests, tools); `name` stands in for the asset path.
    // nullptr and `error` when the samples cannot make a WAV.
    static std::unique_ptr<AudioClip> FromPcm(PcmBuffer pcm, bool isMusic, std::string name, std::string& error);

    // Seconds of sound at its own rate.
    float length() const { return _length; }
    // A "music" file: a loop meant to repeat. Effects are one-shots.
    bool isMusic() const { return _isMusic; }
    bool loopHint() const { return _isMusic; }
    const PcmBuffer& pcm() const { return _pcm; }
    const std::vector<std::uint8_t>& wav() const { return _wav; }
    // The asset path, or the name given in code (for log lines and the null backend's records).
    std::string DisplayName() const { return assetPath().empty() ? _name : assetPath(); }
    std::string DebugName() const override { return DisplayName(); }

private:
    AudioClip() = default;

    PcmBuffer _pcm;
    std::vector<std::uint8_t> _wav;
    float _length = 0.0f;
    bool _isMusic = false;
    std::string _name;
};

}  // namespace engine
