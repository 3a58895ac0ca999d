#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {

// A complete RIFF/WAVE file (PCM, 16 bits) in memory, ready for
// Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), size), 1).
// Returns no bytes (and logs an error) for a buffer that cannot be a WAV:
// no channels, a bad rate, a sample count that is not whole frames, or over 4 GiB.
std::vector<uint8_t> EncodeWav(const PcmBuffer& pcm);

// The 44 bytes that come before the samples in EncodeWav's file; none (and an error in the log)
// for a buffer EncodeWav would refuse.
std::vector<uint8_t> WavHeader(const PcmBuffer& pcm);

}  // namespace engine
