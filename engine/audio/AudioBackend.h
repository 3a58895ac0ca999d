#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

class AudioClip;

// A sound started on a backend. 0 is none; ids are never reused, so a stale id controls nothing.
using VoiceId = std::uint64_t;

// What AudioSystem plays through: SDL_mixer with a device, or the null backend that only records.
// Volumes arrive final (source × group × master) and within 0..1. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;
    // Starts the clip from its beginning; 0 when it cannot be played (the reason is logged).
    // oneShot only tells the records apart: a one-shot plays once, whatever `loop` says.
    virtual VoiceId Start(const AudioClip& clip, float volume, bool loop, bool oneShot) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // False once the voice has ended or was stopped, and for ids it never gave.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Once a frame with the real (unscaled) frame time: audio does not follow the time scale.
    virtual void Update(float /*unscaledDeltaTime*/) {}
    // Sounds the backend holds besides the clips' own samples (decoded effects), and their bytes.
    virtual int heldCount() const { return 0; }
    virtual std::size_t heldBytes() const { return 0; }
};

}  // namespace engine
