/*
 * Treats an in-memory sample buffer as a read-only WAV file behind SDL's RWops interface, and
 * compares what comes out with the bytes of EncodeWav. The tests cover reads of many sizes,
 * seeking, refused input and who keeps the samples alive. Each stream that opens is closed with
 * SDL_RWclose by the test that opened it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/Wav.h"
#include "engine/audio/WavStream.h"
#include "engine/core/Log.h"

namespace {

using engine::PcmBuffer;

// Steps of 977 wrap around the 16-bit range, so neighbouring samples differ and a shifted or
// swapped byte is noticed: sample 0 is -32768, sample 1 is -31791, and sample 68 has wrapped to
// -31868.
std::shared_ptr<const PcmBuffer> Ramp(int channels, size_t frames) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = channels;
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i)
        pcm->samples.push_back(static_cast<int16_t>(static_cast<int>(i * 977 % 65536) - 32768));
    return pcm;
}

// Reads the stream to its end in pieces of `piece` bytes.
std::vector<std::uint8_t> ReadAll(SDL_RWops* rw, size_t piece) {
    // Objects of one byte make SDL return a byte count, so a short last piece is kept. With 4044
    // bytes in pieces of 7, the last read gives 5, and the following 0 ends the loop.
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(piece);
    while (size_t got = SDL_RWread(rw, buffer.data(), 1, piece)) out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    return out;
}

TEST(WavStreamTest, ReadsAsTheEncodedFileInAnyPieces) {
    // Odd pieces cross the header's end and split samples in two.
    for (size_t piece : {1u, 7u, 44u, 45u, 4096u}) {
        SCOPED_TRACE(piece);
        auto pcm = Ramp(2, 1000);
        SDL_RWops* rw = engine::OpenWavStream(pcm);
        ASSERT_NE(rw, nullptr);
        EXPECT_EQ(SDL_RWsize(rw), static_cast<Sint64>(44 + pcm->samples.size() * 2));
        EXPECT_EQ(ReadAll(rw, piece), engine::EncodeWav(*pcm));
        SDL_RWclose(rw);
    }
}

TEST(WavStreamTest, SeeksLikeAFileAndReadsOnlyWholeObjects) {
    auto pcm = Ramp(1, 10);  // 44 + 20 bytes
    const std::vector<std::uint8_t> file = engine::EncodeWav(*pcm);
    SDL_RWops* rw = engine::OpenWavStream(pcm);
    ASSERT_NE(rw, nullptr);
    std::uint8_t four[4] = {};
    EXPECT_EQ(SDL_RWseek(rw, 40, RW_SEEK_SET), 40);
    ASSERT_EQ(SDL_RWread(rw, four, 4, 1), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(four, four + 4), std::vector<std::uint8_t>(file.begin() + 40, file.begin() + 44));
    EXPECT_EQ(SDL_RWtell(rw), 44);
    EXPECT_EQ(SDL_RWseek(rw, -2, RW_SEEK_END), 62);
    // The refused read must also leave the position at 62, or the next line could not still get
    // its two bytes.
    EXPECT_EQ(SDL_RWread(rw, four, 4, 1), 0u) << "two bytes left are not a whole object of four";
    EXPECT_EQ(SDL_RWread(rw, four, 1, 4), 2u);
    EXPECT_EQ(SDL_RWread(rw, four, 1, 4), 0u) << "at the end";
    EXPECT_EQ(SDL_RWseek(rw, 100, RW_SEEK_SET), 64) << "a seek past the end stops at it";
    EXPECT_LT(SDL_RWseek(rw, -1, RW_SEEK_SET), 0);
    EXPECT_EQ(SDL_RWwrite(rw, four, 1, 4), 0u) << "read-only";
    SDL_RWclose(rw);
}

TEST(WavStreamTest, KeepsItsSamplesAfterTheClipIsGoneAndRefusesWhatIsNoWav) {
    auto clip = test::MakeClip("tone", 0.1f);
    const std::vector<std::uint8_t> file = engine::EncodeWav(clip->pcm());
    SDL_RWops* rw = engine::OpenWavStream(clip->sharedPcm());
    ASSERT_NE(rw, nullptr);
    // From here on only the stream can be holding the samples, so it must own a share of the
    // buffer.
    clip.reset();
    EXPECT_EQ(ReadAll(rw, 512), file);
    SDL_RWclose(rw);

    engine::Log::SetQuiet(true);
    auto uneven = std::make_shared<PcmBuffer>();
    uneven->channels = 2;
    // Three samples over two channels make one and a half frames.
    uneven->samples = {1, 2, 3};
    EXPECT_EQ(engine::OpenWavStream(uneven), nullptr);
    EXPECT_EQ(engine::OpenWavStream(nullptr), nullptr);
    engine::Log::SetQuiet(false);
}

TEST(WavStreamTest, ClipsCountTheSamplesTheyHold) {
    // Other clips may be alive already, so the checks are relative to these starting values.
    const int count = engine::AudioClip::LiveCount();
    const size_t bytes = engine::AudioClip::LiveBytes();
    {
        auto clip = test::MakeClip("tone", 0.5f);
        EXPECT_EQ(engine::AudioClip::LiveCount(), count + 1);
        EXPECT_EQ(engine::AudioClip::LiveBytes(), bytes + clip->pcm().samples.size() * 2);
    }
    EXPECT_EQ(engine::AudioClip::LiveCount(), count);
    EXPECT_EQ(engine::AudioClip::LiveBytes(), bytes);
}

}  // namespace
