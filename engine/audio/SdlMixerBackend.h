#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Sound through SDL_mixer: 44100 Hz stereo. An effect plays on a mixer channel of its own (more
// are allocated when all are busy), decoded once into the device's format and kept. Music
// streams through SDL_mixer's one music voice straight from the clip's samples, so a loop of
// many seconds is never held a second time; a music clip started while another plays takes the
// music voice over.
class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the audio device, or takes over the one an earlier backend left open (the device
    // stays open until the process ends); nullptr and `error` when there is none (no device, a
    // driver that does not exist, another SDL_mixer backend still alive).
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
    // Effects decoded so far (each once, whatever the number of plays).
    int cachedClipCount() const { return static_cast<int>(_chunks.size()); }
    int heldCount() const override;
    std::size_t heldBytes() const override;

private:
    SdlMixerBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    VoiceId StartMusic(const AudioClip& clip, float volume, bool loop);
    void StopMusic();
    bool MusicPlays(VoiceId voice) const;
    int FreeChannel();
    // The channel a live voice plays on, or -1.
    int ChannelOf(VoiceId voice) const;

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(_Mix_Music* music) const;
    };
    // Keyed by instance id: a clip freed with its runtime may leave its address to a new one.
    std::unordered_map<std::uint64_t, std::unique_ptr<Mix_Chunk, ChunkDeleter>> _chunks;
    std::vector<VoiceId> _channels;  // the voice each channel last started
    std::unique_ptr<_Mix_Music, MusicDeleter> _music;
    VoiceId _musicVoice = 0;              // the voice the music stream plays for; 0: none
    std::unordered_set<std::uint64_t> _musicFailed;  // music clips that would not open, logged once
    VoiceId _nextId = 1;
};

}  // namespace engine
