#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteTextureCache.h"

using engine::Sprite;
using engine::SpriteTextureCache;

namespace {

// Keeps the pixels of every live texture, so a texture made again can be compared with the first.
class PixelKeepingBackend final : public engine::RenderBackend {
public:
    int Width() const override { return 1280; }
    int Height() const override { return 720; }
    engine::TextureHandle CreateTexture(const std::uint8_t* rgba, int w, int h) override {
        const std::uint32_t id = nextId++;
        ++made;
        alive[id].assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        return {id, w, h};
    }
    void DestroyTexture(engine::TextureHandle texture) override {
        EXPECT_EQ(alive.erase(texture.id), 1u) << "texture " << texture.id << " released twice or never made";
    }
    void Clear(engine::Color) override { drawnWith.clear(); }
    void DrawGeometry(engine::TextureHandle texture, const engine::Vertex2D*, int, const int*, int) override {
        drawnWith.insert(texture.id);
    }
    void SetClip(std::optional<engine::PixelRect>) override {}
    void Present() override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

    std::uint32_t nextId = 1;
    int made = 0;
    std::map<std::uint32_t, std::vector<std::uint8_t>> alive;
    std::set<std::uint32_t> drawnWith;  // this frame
};

// Textures not drawn for a while are released and made again when their sprite shows again.
class TextureEvictionTest : public ::testing::Test {
protected:
    static constexpr int kIdle = static_cast<int>(SpriteTextureCache::kIdleFrames);
    static constexpr int kSweep = static_cast<int>(SpriteTextureCache::kSweepEvery);

    TextureEvictionTest() : renderer(backend) {
        rt->AddSystem(&renderer);
        test::MakeCamera(rt, 5);
        sprite = test::MakeSprite(test::SvgRedBlue(100, 100));
        crate = test::AddSprite(rt, "Crate", sprite.get());
        other = test::MakeSprite(test::SvgRedBlue(60, 60));
        barrel = test::AddSprite(rt, "Barrel", other.get(), {3, 0, 0});
    }
    // The one texture of a sprite drawn this frame with the given size.
    std::uint32_t DrawnTextureOf(int width) const {
        for (std::uint32_t id : backend.drawnWith)
            if (auto it = backend.alive.find(id); it != backend.alive.end() && it->second.size() == size_t(width) * width * 4)
                return id;
        return 0;
    }

    test::TestRuntime rt;
    PixelKeepingBackend backend;
    engine::Renderer2D renderer;
    std::unique_ptr<Sprite> sprite, other;
    engine::SpriteRenderer* crate = nullptr;
    engine::SpriteRenderer* barrel = nullptr;
};

TEST_F(TextureEvictionTest, KeptWhileDrawnReleasedWhenIdleAndMadeAgainTheSame) {
    rt.Frames(1);
    const std::uint32_t first = DrawnTextureOf(100);
    ASSERT_NE(first, 0u);
    const std::vector<std::uint8_t> pixels = backend.alive.at(first);

    rt.Frames(3 * kIdle);  // drawn all along: never released, never made again
    EXPECT_EQ(backend.made, 2);
    EXPECT_EQ(DrawnTextureOf(100), first);

    crate->gameObject().SetActive(false);
    rt.Frames(kIdle - kSweep);  // not idle long enough yet
    EXPECT_TRUE(backend.alive.count(first));
    rt.Frames(2 * kSweep);
    EXPECT_FALSE(backend.alive.count(first));
    EXPECT_EQ(renderer.textures().textureCount(), 1);  // the barrel's, still drawn
    EXPECT_NE(DrawnTextureOf(60), 0u);

    crate->gameObject().SetActive(true);
    rt.Frames(1);
    const std::uint32_t again = DrawnTextureOf(100);
    ASSERT_NE(again, 0u);  // the same frame shows it
    EXPECT_NE(again, first);
    EXPECT_EQ(backend.alive.at(again), pixels);
    EXPECT_EQ(backend.made, 3);
}

// A sprite drawn at a new size lets the old size go, while the new one stays.
TEST_F(TextureEvictionTest, ASizeNoLongerDrawnGoesAlone) {
    rt.Frames(1);
    const std::uint32_t natural = DrawnTextureOf(100);
    crate->transform().SetLocalScale({2.5f, 2.5f});  // 180 px: two steps up
    rt.Frames(1);
    const std::uint32_t larger = DrawnTextureOf(200);
    ASSERT_NE(larger, 0u);
    rt.Frames(kIdle + kSweep);
    EXPECT_FALSE(backend.alive.count(natural));
    EXPECT_TRUE(backend.alive.count(larger));
    EXPECT_EQ(renderer.textures().textureCount(), 2);
}

// The placeholder stays, and a sprite that cannot be drawn is not tried (nor logged) again after
// a while out of sight.
TEST_F(TextureEvictionTest, PlaceholderAndFailedSpritesStay) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    Sprite broken("<svg this is not finished", 100, 100);
    auto* shown = test::AddSprite(rt, "Broken", &broken, {-3, 0, 0});
    rt.Frames(1);
    const std::uint32_t placeholder = renderer.textures().Placeholder().id;
    EXPECT_TRUE(backend.drawnWith.count(placeholder));

    shown->gameObject().SetActive(false);
    rt.Frames(kIdle + kSweep);
    EXPECT_TRUE(backend.alive.count(placeholder));
    shown->gameObject().SetActive(true);
    rt.Frames(1);
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(backend.drawnWith.count(placeholder));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// Clearing after releases frees each texture once (the backend checks).
TEST_F(TextureEvictionTest, ClearAfterReleasesFreesEachOnce) {
    rt.Frames(1);
    crate->gameObject().SetActive(false);
    rt.Frames(kIdle + kSweep);
    renderer.textures().Clear();
    EXPECT_TRUE(backend.alive.empty());
}

}  // namespace
