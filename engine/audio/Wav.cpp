/*
 * Turns 16-bit PCM samples into the bytes of a RIFF/WAVE file. WavHeader checks the buffer and
 * builds the part before the samples; EncodeWav calls it first and takes an empty result as a
 * refusal, so the checks and their log messages live in one place. Numbers are written byte by
 * byte, low byte first, whatever the machine's own byte order.
 */
#include "engine/audio/Wav.h"

#include <bit>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr uint32_t kHeaderBytes = 44;

// A four-letter literal is an array of five with its terminating zero, which is left out of the
// file.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((value >> shift) & 0xff));
}

}  // namespace

std::vector<uint8_t> WavHeader(const PcmBuffer& pcm) {
    constexpr int maxChannels = 8;
    constexpr int maxRate = 384000;
    if (pcm.channels < 1 || pcm.channels > maxChannels || pcm.sampleRate < 1 || pcm.sampleRate > maxRate) {
        Log::Error("EncodeWav: " + std::to_string(pcm.channels) + " channels at " + std::to_string(pcm.sampleRate) +
                   " Hz cannot be written (1 to 8 channels, 1 to 384000 Hz)");
        return {};
    }
    // The check above guarantees at least one channel, so this cannot divide by zero. An empty
    // buffer passes and gives a header with a data size of 0.
    if (pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
        Log::Error("EncodeWav: " + std::to_string(pcm.samples.size()) + " samples do not make whole frames of " +
                   std::to_string(pcm.channels) + " channels");
        return {};
    }
    // The RIFF size field is 32 bits and counts everything after itself.
    const uint64_t dataBytes = static_cast<uint64_t>(pcm.samples.size()) * 2;
    // Leaves room for the 36 header bytes that the RIFF size also counts, so the narrowing casts
    // below lose nothing. For 100 mono samples the sizes are 200 for the data and 236 for RIFF.
    if (dataBytes > std::numeric_limits<uint32_t>::max() - (kHeaderBytes - 8)) {
        Log::Error("EncodeWav: " + std::to_string(pcm.samples.size()) + " samples are too many for a WAV file");
        return {};
    }

    const auto channels = static_cast<uint16_t>(pcm.channels);
    const auto rate = static_cast<uint32_t>(pcm.sampleRate);
    const auto blockAlign = static_cast<uint16_t>(channels * 2);
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes);
    PutTag(out, "RIFF");
    PutU32(out, static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);  // size of the PCM format chunk
    PutU16(out, 1);   // integer PCM
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second: 88200 for mono at 44100 Hz. The largest accepted input gives 384000 * 16 =
    // 6144000, well within 32 bits.
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, static_cast<uint32_t>(dataBytes));
    return out;
}

std::vector<uint8_t> EncodeWav(const PcmBuffer& pcm) {
    std::vector<uint8_t> out = WavHeader(pcm);
    if (out.empty()) return out;
    const uint64_t dataBytes = static_cast<uint64_t>(pcm.samples.size()) * 2;
    out.reserve(kHeaderBytes + dataBytes);
    // Two's complement, little-endian: on a little-endian machine the samples are the bytes.
    if constexpr (std::endian::native == std::endian::little) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.samples.data());
        out.insert(out.end(), bytes, bytes + dataBytes);
    } else {
        for (int16_t sample : pcm.samples) PutU16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

}  // namespace engine
