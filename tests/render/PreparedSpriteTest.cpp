/*
 * Rasterises SVG sprites with the process-wide prepared cache opened on a private folder, and
 * checks that cached results equal fresh ones. The number of .prep files tells a stored entry from
 * a reused one: it grows when something new is prepared and stays put when an entry serves again.
 * Since the cache is shared, each test has to leave it closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/PreparedCache.h"
#include "prefs/TempFolder.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::PreparedCache;
using engine::Sprite;

// The shared cache in a folder of the test's own, closed again afterwards.
class PreparedSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        ASSERT_TRUE(PreparedCache::Shared().Open({folder.Path(), 64u << 20}));
    }
    void TearDown() override {
        // This runs before the members are destroyed, so the cache is closed by the time its
        // folder object goes.
        PreparedCache::Shared().Close();
        engine::Log::SetQuiet(false);
    }
    static std::vector<std::uint8_t> Raster(const Sprite& sprite, int w, int h, int& outW, int& outH) {
        std::vector<std::uint8_t> rgba;
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(sprite.Rasterize(w, h, rgba, outW, outH, error)) << error;
        return rgba;
    }
    static int EntryCount(const std::filesystem::path& folder) {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".prep";
        return n;
    }

    TempFolder folder;
    engine::LogCapture log;
};

TEST_F(PreparedSpriteTest, CachedRastersHaveTheSourcesPixels) {
    const std::string svg = test::SvgRedBlue(90, 40);
    std::unique_ptr<Sprite> sprite = test::MakeSprite(svg);
    ASSERT_TRUE(sprite);
    // With the cache closed, the next raster can only come from the SVG, which gives the reference
    // for the two cached runs.
    PreparedCache::Shared().Close();
    int w0 = 0, h0 = 0;
    const auto fromSource = Raster(*sprite, 180, 80, w0, h0);
    ASSERT_TRUE(PreparedCache::Shared().Open({folder.Path(), 64u << 20}));

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const auto first = Raster(*sprite, 180, 80, w1, h1);   // rasterised and stored
    // Counted here rather than assumed to be 1, because loading the sprite with the cache open may
    // already have stored an entry.
    const int entries = EntryCount(folder.Path());
    const auto second = Raster(*sprite, 180, 80, w2, h2);  // read back
    EXPECT_EQ(EntryCount(folder.Path()), entries);
    EXPECT_EQ(std::pair(w1, h1), std::pair(w0, h0));
    EXPECT_EQ(std::pair(w2, h2), std::pair(w0, h0));
    EXPECT_TRUE(first == fromSource);
    EXPECT_TRUE(second == fromSource);

    // Another size is another entry, with its own pixels.
    int w3 = 0, h3 = 0;
    Raster(*sprite, 90, 40, w3, h3);
    EXPECT_EQ(std::pair(w3, h3), std::pair(90, 40));
    EXPECT_EQ(EntryCount(folder.Path()), entries + 1);
}

TEST_F(PreparedSpriteTest, NaturalSizesComeFromTheCacheOnTheNextLoad) {
    const std::string svg = test::SvgRect(120, 30, "#00ff00");
    ASSERT_TRUE(test::MakeSprite(svg));
    const int entries = EntryCount(folder.Path());
    EXPECT_GE(entries, 1);
    // The first sprite is already destroyed, so nothing but the text and the cache links the two
    // loads.
    std::unique_ptr<Sprite> again = test::MakeSprite(svg);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->naturalWidth(), 120);
    EXPECT_EQ(again->naturalHeight(), 30);
    EXPECT_EQ(EntryCount(folder.Path()), entries);
}

TEST_F(PreparedSpriteTest, ABrokenRasterEntryIsRebuiltWithTheRightPixels) {
    std::unique_ptr<Sprite> sprite = test::MakeSprite(test::SvgRedBlue(64, 32));
    ASSERT_TRUE(sprite);
    int w = 0, h = 0;
    const auto good = Raster(*sprite, 64, 32, w, h);
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
        // Spoil every pixel of every entry but keep the length: only the checksum can tell.
        std::fstream io(e.path(), std::ios::in | std::ios::out | std::ios::binary);
        // Opening with in and out does not truncate, so these 100 bytes are overwritten in place.
        // In a file shorter than that the seek fails and the puts change nothing.
        io.seekp(-100, std::ios::end);
        for (int i = 0; i < 100; ++i) io.put('\x7f');
    }
    const auto rebuilt = Raster(*sprite, 64, 32, w, h);
    EXPECT_TRUE(rebuilt == good);
    // Right pixels alone would also result if the entry were never looked at; the count shows that
    // it was read and refused.
    EXPECT_GE(PreparedCache::Shared().rejectedCount(), 1);
}

}  // namespace
