#pragma once

#include <memory>

#include "engine/audio/Synth.h"

struct SDL_RWops;

namespace engine {

// A read-only SDL stream that reads as the WAV file EncodeWav would make, straight from the
// samples: nothing is copied, and the stream keeps its share of the samples until it is closed
// (SDL_mixer may read a music stream on its own thread after the clip is gone). nullptr (and an
// error in the log) for samples EncodeWav would refuse. SDL_RWclose frees it.
SDL_RWops* OpenWavStream(std::shared_ptr<const PcmBuffer> pcm);

}  // namespace engine
