/*
 * Encodes small PCM buffers with EncodeWav and checks the bytes from two sides. One side reads
 * each header field at its fixed offset and compares it with the buffer; the other hands the bytes
 * to SDL's loader and compares what comes back. Further tests cover buffers that must be refused
 * and the length in seconds. The little-endian readers at the top have no bounds checks, so the
 * byte count is asserted before they are used.
 */
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace {

using engine::EncodeWav;
using engine::PcmBuffer;

// The top byte is cast before the shift because bytes promote to int, and 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
std::string ReadTag(const std::vector<uint8_t>& bytes, size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

PcmBuffer MakeBuffer(int rate, int channels, std::vector<int16_t> samples) {
    PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    pcm.samples = std::move(samples);
    return pcm;
}

struct HeaderCase {
    const char* name;
    int rate;
    int channels;
    std::vector<int16_t> samples;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of a raw
// dump of the struct.
void PrintTo(const HeaderCase& item, std::ostream* out) { *out << item.name; }

class WavHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeaderTest, FieldsAndPayloadMatchTheBuffer) {
    const HeaderCase& param = GetParam();
    const std::vector<uint8_t> bytes = EncodeWav(MakeBuffer(param.rate, param.channels, param.samples));
    const size_t dataBytes = param.samples.size() * 2;
    ASSERT_EQ(bytes.size(), 44 + dataBytes);
    EXPECT_EQ(ReadTag(bytes, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field: the Empty case has 44 bytes and stores
    // 36.
    EXPECT_EQ(ReadU32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(ReadTag(bytes, 8), "WAVE");
    EXPECT_EQ(ReadTag(bytes, 12), "fmt ");
    EXPECT_EQ(ReadU32(bytes, 16), 16u);
    EXPECT_EQ(ReadU16(bytes, 20), 1u);  // integer PCM
    EXPECT_EQ(ReadU16(bytes, 22), param.channels);
    EXPECT_EQ(ReadU32(bytes, 24), static_cast<uint32_t>(param.rate));
    EXPECT_EQ(ReadU32(bytes, 28), static_cast<uint32_t>(param.rate * param.channels * 2));
    EXPECT_EQ(ReadU16(bytes, 32), param.channels * 2);
    EXPECT_EQ(ReadU16(bytes, 34), 16u);
    EXPECT_EQ(ReadTag(bytes, 36), "data");
    EXPECT_EQ(ReadU32(bytes, 40), dataBytes);
    // The cast back to int16_t restores the sign: -256 is stored as 00 FF, reads as 65280 and
    // becomes -256 again.
    for (size_t i = 0; i < param.samples.size(); ++i)
        EXPECT_EQ(static_cast<int16_t>(ReadU16(bytes, 44 + 2 * i)), param.samples[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, WavHeaderTest,
    testing::Values(HeaderCase{"MonoExtremes", 44100, 1, {0, 1, -1, 32767, -32768, 256, -256}},
                    HeaderCase{"Stereo22k", 22050, 2, {100, -100, 2000, -2000}},
                    HeaderCase{"Empty", 44100, 1, {}}),
    [](const testing::TestParamInfo<HeaderCase>& item) { return std::string(item.param.name); });

// SDL_mixer reads our WAVs through SDL's own loader: it must accept them as they are.
TEST(WavTest, SdlLoadsTheBytesWithTheSameFormatAndSamples) {
    std::vector<int16_t> samples(4410);
    // The arithmetic is unsigned, so small i wrap below zero; the narrowing cast brings them back,
    // giving -10000 for i = 0.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    const std::vector<uint8_t> bytes = EncodeWav(MakeBuffer(44100, 1, samples));

    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // SDL reads straight from this memory, so bytes must outlive the load. The 1 passed below
    // makes SDL close rw, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(format.freq, 44100);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    ASSERT_EQ(length, samples.size() * 2);
    EXPECT_EQ(std::memcmp(buffer, samples.data(), length), 0);
    SDL_FreeWAV(buffer);
}

TEST(WavTest, BuffersThatCannotBeAWavGiveNoBytesAndAnError) {
    engine::Log::SetQuiet(true);
    const PcmBuffer broken[] = {
        MakeBuffer(44100, 0, {1, 2}),
        MakeBuffer(0, 1, {1, 2}),
        MakeBuffer(-44100, 1, {1, 2}),
        MakeBuffer(44100, 2, {1, 2, 3}),  // half a frame
    };
    // A fresh capture for each buffer ties exactly one error to each refusal.
    for (const PcmBuffer& pcm : broken) {
        engine::LogCapture capture;
        EXPECT_TRUE(EncodeWav(pcm).empty()) << pcm.channels << " channels at " << pcm.sampleRate;
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    }
    engine::Log::SetQuiet(false);
}

// Stereo example: 22050 samples over 2 channels are 11025 frames, half a second at 22050 Hz. Zero
// channels must give 0 instead of a division by zero.
TEST(WavTest, SecondsCountFramesNotSamples) {
    EXPECT_FLOAT_EQ(MakeBuffer(44100, 1, std::vector<int16_t>(44100)).Seconds(), 1.0f);
    EXPECT_FLOAT_EQ(MakeBuffer(22050, 2, std::vector<int16_t>(22050)).Seconds(), 0.5f);
    EXPECT_FLOAT_EQ(MakeBuffer(44100, 0, std::vector<int16_t>(10)).Seconds(), 0.0f);
}

}  // namespace
