/*
 * Loads sounds through the asset database twice with a shared on-disk cache open, and compares
 * both results with samples synthesised directly. The first load has to make the sound and the
 * second can take it from the cache, so a cache that changed samples, rate, channels or the music
 * flag would show up here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/PreparedCache.h"
#include "prefs/TempFolder.h"

namespace {

using engine::AudioClip;
using engine::PreparedCache;

std::filesystem::path Assets() { return std::filesystem::path(SKYLINE_TEST_ASSETS); }

// A fresh database each time: the cache is what carries over, as between two starts.
const AudioClip* LoadFresh(std::unique_ptr<engine::AssetDatabase>& db, const char* path) {
    // The database goes back to the caller through the reference, so it stays alive while the raw
    // clip pointer is in use.
    db = std::make_unique<engine::AssetDatabase>(Assets());
    std::string error;
    const AudioClip* clip = db->Load<AudioClip>(path, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

TEST(PreparedSoundTest, CachedSoundsHaveTheSynthesisersSamples) {
    engine::Log::SetQuiet(true);
    TempFolder folder;
    ASSERT_TRUE(PreparedCache::Shared().Open({folder.Path(), 64u << 20}));
    for (const char* path : {"sounds/coin.json", "sounds/music_menu.json"}) {
        SCOPED_TRACE(path);
        const auto direct = engine::SynthesizeSoundFile(Assets() / path);
        ASSERT_TRUE(direct.pcm);
        std::unique_ptr<engine::AssetDatabase> first, second;
        const AudioClip* made = LoadFresh(first, path);   // synthesised, stored
        const AudioClip* read = LoadFresh(second, path);  // read back
        ASSERT_TRUE(made && read);
        EXPECT_TRUE(made->pcm().samples == direct.pcm->samples);
        EXPECT_TRUE(read->pcm().samples == direct.pcm->samples);
        EXPECT_EQ(read->pcm().sampleRate, direct.pcm->sampleRate);
        EXPECT_EQ(read->isMusic(), made->isMusic());
        EXPECT_EQ(read->pcm().channels, direct.pcm->channels);
        EXPECT_EQ(read->length(), made->length());
    }
    // Equal samples alone cannot tell a cached read from a second synthesis, so the cache's own
    // counter is checked too.
    EXPECT_EQ(PreparedCache::Shared().rejectedCount(), 0);
    PreparedCache::Shared().Close();
    engine::Log::SetQuiet(false);
}

}  // namespace
