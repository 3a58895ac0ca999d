#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// One sound the null backend was asked to play.
struct NullVoice {
    VoiceId id = 0;
    std::string clip;        // the clip's asset path (or its name, for clips made in code)
    float volume = 0.0f;     // as last set
    bool loop = false;
    bool oneShot = false;
    bool playing = true;
    bool finished = false;   // ran to its end rather than being stopped
    double startedAt = 0.0;  // backend clock, seconds
    double endedAt = -1.0;   // -1 while playing
    float length = 0.0f;     // of the clip
};

// Plays nothing and records what would have played: headless runs, machines without a sound
// device, and tests. Its clock advances with the real frame time; a clip that does not loop
// ends once its length has passed.
class NullAudioBackend final : public AudioBackend {
public:
    // Ended voices kept for queries; older ones are forgotten so long headless runs stay small.
    static constexpr size_t kHistory = 512;

    std::string_view name() const override { return "null"; }
    VoiceId Start(const AudioClip& clip, float volume, bool loop, bool oneShot) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void Update(float unscaledDeltaTime) override;

    // --- queries for tests
    // Voices still playing, oldest first.
    const std::vector<NullVoice>& Playing() const { return _playing; }
    // Playing voices of one clip (empty: of any clip).
    std::vector<const NullVoice*> PlayingOf(std::string_view clip = {}) const;
    // A playing or recently ended voice; nullptr when unknown.
    const NullVoice* Find(VoiceId voice) const;
    // The last voice started; nullptr before the first.
    const NullVoice* LastStarted() const { return Find(_nextId - 1); }
    // Every voice started so far (recent ones only, see kHistory), in start order.
    std::vector<NullVoice> History() const;
    int startCount() const { return static_cast<int>(_nextId - 1); }
    double clock() const { return _clock; }

private:
    void End(size_t index, bool finished);

    std::vector<NullVoice> _playing;
    std::deque<NullVoice> _ended;
    VoiceId _nextId = 1;
    double _clock = 0.0;
};

}  // namespace engine
