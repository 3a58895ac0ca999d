#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavStream.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms: short enough for effects, long enough not to crackle
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// SDL_mixer has one device. Once opened it stays open until the process ends: closing it makes
// SDL's audio thread sleep two buffers to let the sound drain (46 ms at every quit, for silence),
// and the system closes it at exit anyway. A backend made later takes the open device over.
enum class Device { Closed, Idle, Owned };
Device gDevice = Device::Closed;

int MixVolume(float volume) {
    const float v = std::isfinite(volume) ? Mathf::Clamp01(volume) : 0.0f;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    if (chunk) Mix_FreeChunk(chunk);
}

void SdlMixerBackend::MusicDeleter::operator()(Mix_Music* music) const {
    if (music) Mix_FreeMusic(music);
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
    if (gDevice == Device::Owned) {
        error = "the sound device is already open";
        return nullptr;
    }
    if (gDevice == Device::Closed) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    gDevice = Device::Owned;
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    // A device taken over starts as a new one would: its channels at full volume.
    const int channels = Mix_AllocateChannels(kFirstChannels);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    backend->_channels.assign(static_cast<size_t>(channels), 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Nothing may play on from the chunks and the music freed here.
    Mix_HaltChannel(-1);
    StopMusic();
    _chunks.clear();
    gDevice = Device::Idle;
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClip& clip) {
    auto it = _chunks.find(clip.InstanceId());
    if (it != _chunks.end()) return it->second.get();
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = OpenWavStream(clip.sharedPcm())) chunk = Mix_LoadWAV_RW(rw, 1);
    // A clip that fails is remembered as such, so the log gets one line, not one per play.
    if (!chunk) Log::Error("sound '" + clip.DisplayName() + "' cannot be played: " + Mix_GetError());
    return _chunks.emplace(clip.InstanceId(), std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk)).first->second.get();
}

int SdlMixerBackend::FreeChannel() {
    for (size_t c = 0; c < _channels.size(); ++c)
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    const int have = static_cast<int>(_channels.size());
    if (have >= kMaxChannels) return -1;
    const int now = Mix_AllocateChannels(std::min(have * 2, kMaxChannels));
    _channels.resize(static_cast<size_t>(now), 0);
    return now > have ? have : -1;
}

int SdlMixerBackend::heldCount() const {
    int count = 0;
    for (const auto& [id, chunk] : _chunks) count += chunk ? 1 : 0;
    return count;
}

std::size_t SdlMixerBackend::heldBytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, chunk] : _chunks)
        if (chunk) bytes += chunk->alen;
    return bytes;
}

VoiceId SdlMixerBackend::StartMusic(const AudioClip& clip, float volume, bool loop) {
    StopMusic();
    Mix_Music* music = nullptr;
    if (SDL_RWops* rw = OpenWavStream(clip.sharedPcm())) music = Mix_LoadMUS_RW(rw, 1);
    if (!music) {
        if (_musicFailed.insert(clip.InstanceId()).second)
            Log::Error("music '" + clip.DisplayName() + "' cannot be played: " + Mix_GetError());
        return 0;
    }
    _music.reset(music);
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) < 0) {
        Log::Error("music '" + clip.DisplayName() + "' cannot be played: " + Mix_GetError());
        _music.reset();
        return 0;
    }
    _musicVoice = _nextId++;
    return _musicVoice;
}

void SdlMixerBackend::StopMusic() {
    if (_music) Mix_HaltMusic();
    _music.reset();
    _musicVoice = 0;
}

bool SdlMixerBackend::MusicPlays(VoiceId voice) const {
    return voice != 0 && voice == _musicVoice && Mix_PlayingMusic() != 0;
}

VoiceId SdlMixerBackend::Start(const AudioClip& clip, float volume, bool loop, bool oneShot) {
    if (clip.isMusic()) return StartMusic(clip, volume, loop && !oneShot);
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("sound '" + clip.DisplayName() + "' skipped: every mixer channel is busy");
        return 0;
    }
    // The volume goes on before the sound starts, so its first samples are not at the old one.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop && !oneShot ? -1 : 0) < 0) {
        Log::Error("sound '" + clip.DisplayName() + "' cannot be played: " + Mix_GetError());
        return 0;
    }
    const VoiceId id = _nextId++;
    _channels[static_cast<size_t>(channel)] = id;
    return id;
}

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (size_t c = 0; c < _channels.size(); ++c)
        if (_channels[c] == voice) return static_cast<int>(c);
    return -1;
}

void SdlMixerBackend::Stop(VoiceId voice) {
    if (voice != 0 && voice == _musicVoice) {
        StopMusic();
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    _channels[static_cast<size_t>(channel)] = 0;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (voice != 0 && voice == _musicVoice) {
        Mix_VolumeMusic(MixVolume(volume));
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    if (voice != 0 && voice == _musicVoice) return MusicPlays(voice);
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
