#pragma once

#include <SDL_mixer.h>

#include <optional>
#include <span>
#include <string>

namespace engine {

// SDL_mixer, opened when sound is first wanted rather than linked: the codec libraries it pulls
// in (MIDI, MOD, FLAC, Ogg, MP3; the game plays WAV only) take about 5 ms to load and set up,
// which every process would pay before main, headless ones included. The windowed game opens it
// on a worker while its window opens.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;

    // The library, opened on the first call from any thread (a call meanwhile waits for it) and
    // kept for the life of the process; nullptr, and why in `error`, when it cannot be opened.
    static const MixerLibrary* Get(std::string& error);
    // Opens the first of `files` that loads, with every function above found in it.
    static std::optional<MixerLibrary> Open(std::span<const char* const> files, std::string& error);
};

}  // namespace engine
