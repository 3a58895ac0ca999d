#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer: 44100 Hz stereo, one mixer channel per playing voice (more are
// allocated when all are busy), each clip decoded from its WAV bytes once and kept.
class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the audio device; nullptr and `error` when there is none (no device, a driver that
    // does not exist, another SDL_mixer backend already open).
    static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view name() const override { return "sdl_mixer"; }
    VoiceId Start(const AudioClip& clip, float volume, bool loop, bool oneShot) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    int channelCount() const { return static_cast<int>(_channels.size()); }
    // Clips decoded so far (each once, whatever the number of plays).
    int cachedClipCount() const { return static_cast<int>(_chunks.size()); }

private:
    SdlMixerBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FreeChannel();
    // The channel a live voice plays on, or -1.
    int ChannelOf(VoiceId voice) const;

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    // Keyed by instance id: a clip freed with its runtime may leave its address to a new one.
    std::unordered_map<std::uint64_t, std::unique_ptr<Mix_Chunk, ChunkDeleter>> _chunks;
    std::vector<VoiceId> _channels;  // the voice each channel last started
    VoiceId _nextId = 1;
};

}  // namespace engine
