#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/SpriteTextureCache.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::Sprite;

TEST(SpriteLoadTest, ShippedSpritesLoadWithTheirNaturalSize) {
    test::TestRuntime rt;
    struct Case {
        const char* path;
        int width, height;
    };
    for (const Case& c : {Case{"sprites/terrain/crate.svg", 100, 100}, Case{"sprites/terrain/antenna.svg", 60, 200},
                          Case{"sprites/terrain/billboard.svg", 200, 120}}) {
        SCOPED_TRACE(c.path);
        std::string error;
        Sprite* sprite = rt->assets().Load<Sprite>(c.path, error);
        ASSERT_NE(sprite, nullptr) << error;
        EXPECT_EQ(sprite->naturalWidth(), c.width);
        EXPECT_EQ(sprite->naturalHeight(), c.height);
        // 100 px to the world unit.
        EXPECT_FLOAT_EQ(sprite->size().x, static_cast<float>(c.width) / 100.0f);
        EXPECT_FLOAT_EQ(sprite->size().y, static_cast<float>(c.height) / 100.0f);
    }
}

TEST(SpriteLoadTest, EveryShippedSpriteLoads) {
    test::TestRuntime rt;
    const auto root = rt->assets().root();
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "sprites")) {
        if (entry.path().extension() != ".svg") continue;
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        std::string error;
        EXPECT_NE(rt->assets().Load<Sprite>(relative, error), nullptr) << error;
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(SpriteLoadTest, MissingSpriteFailsTheSceneLoadNamingIt) {
    test::TestRuntime rt;
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    const auto doc = engine::Json::parse(R"({"objects": [{"name": "A", "components": [
        {"type": "SpriteRenderer", "sprite": "sprites/terrain/nope.svg"}]}]})");
    EXPECT_FALSE(rt->LoadSceneFromJson(doc, "missing"));
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("sprites/terrain/nope.svg", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("components[0].sprite", engine::LogLevel::Error));
}

TEST(SpriteLoadTest, BrokenSvgFilesAreLoadErrorsSayingWhy) {
    test::TempFolder assets;
    struct Case {
        const char* file;
        std::string contents;
        const char* why;
    };
    const Case cases[] = {
        {"empty.svg", "", "is empty"},
        {"text.svg", "this is a note, not a picture", "no <svg> element"},
        {"png.svg", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "no <svg> element"},
        {"cut.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'", "no <svg> element"},
        {"sizeless.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='10' height='10'/></svg>",
         "declares no size"},
        {"huge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'></svg>",
         "declares a size of 100000 x 100000"},
        {"flat.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'></svg>", "declares a size"},
        {"inches.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100in' height='1in'></svg>", "declares a size"},
    };
    for (const Case& c : cases) assets.Write(std::string("sprites/") + c.file, c.contents);
    test::TestRuntime rt(engine::Project::Default(), assets.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string("sprites/") + c.file;
        std::string error;
        EXPECT_EQ(rt->assets().Load<Sprite>(path, error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }

    // Through a scene: the load fails with the file named, and nothing crashes.
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    const auto doc = engine::Json::parse(R"({"objects": [{"name": "A", "components": [
        {"type": "SpriteRenderer", "sprite": "sprites/text.svg"}]}]})");
    EXPECT_FALSE(rt->LoadSceneFromJson(doc, "broken"));
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("sprites/text.svg", engine::LogLevel::Error));
}

TEST(SpriteLoadTest, GoodSvgWithOtherUnitsLoads) {
    std::string error;
    auto sprite = Sprite::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='0.5in' viewBox='0 0 10 5'>"
                                  "<rect width='10' height='5'/></svg>",
                                  error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->naturalWidth(), 96);
    EXPECT_EQ(sprite->naturalHeight(), 48);
}

// Sprites are rasterised for their size on screen in steps of √2 and drawn again only when
// shown clearly larger than their texture.
class RasterSizeTest : public ::testing::Test {
protected:
    RasterSizeTest() : renderer(backend) {
        rt->AddSystem(&renderer);
        test::MakeCamera(rt, 5);  // 72 px per unit at 720 px high
        sprite = test::MakeSprite(test::SvgRedBlue(100, 100));  // two colours: a plain one stays small
        crate = test::AddSprite(rt, "Crate", sprite.get());
    }
    std::pair<int, int> LastCreated() const { return backend.created.back(); }

    test::TestRuntime rt;
    test::RecordingBackend backend;
    engine::Renderer2D renderer;
    std::unique_ptr<Sprite> sprite;
    engine::SpriteRenderer* crate = nullptr;
};

TEST_F(RasterSizeTest, FollowsTheScreenSizeAndReusesTextures) {
    rt.Frames(3);
    ASSERT_EQ(backend.created.size(), 1u);  // once, not every frame
    EXPECT_EQ(LastCreated(), (std::pair{100, 100}));  // 72 px on screen: the natural step covers it

    backend.width = 2560;  // the window doubled: 144 px on screen
    backend.height = 1440;
    rt.Frames(2);
    ASSERT_EQ(backend.created.size(), 2u);
    EXPECT_EQ(LastCreated(), (std::pair{200, 200}));  // two √2 steps up

    backend.width = 1280;  // back again: the larger texture still serves
    backend.height = 720;
    rt.Frames(2);
    EXPECT_EQ(backend.created.size(), 2u);

    crate->transform().SetLocalScale({0.1f, 0.1f});  // 7 px on screen: far smaller than both
    rt.Frames(1);
    ASSERT_EQ(backend.created.size(), 3u);
    EXPECT_EQ(LastCreated(), (std::pair{9, 9}));  // 100 × √2⁻⁷

    crate->transform().SetLocalScale({200, 200});  // far larger than the screen: one step above its 1280 px
    rt.Frames(1);
    EXPECT_EQ(LastCreated(), (std::pair{1600, 1600}));
}

// A picture of one colour looks the same at any size: it is never drawn larger than it is.
TEST_F(RasterSizeTest, APlainShadeKeepsItsNaturalSize) {
    auto shade = test::MakeSprite(test::SvgRect(16, 16, "#000000"));
    ASSERT_TRUE(shade && shade->flat());
    EXPECT_FALSE(sprite->flat());
    crate->gameObject().SetActive(false);
    auto* dim = test::AddSprite(rt, "Dim", shade.get());
    dim->transform().SetLocalScale({80, 45});  // the whole view
    rt.Frames(1);
    EXPECT_EQ(LastCreated(), (std::pair{16, 16}));
}

// A backdrop wider than the window is made no larger than a step above the window, even below
// its natural size: only a part of it shows, and the rest of a full-size raster would cost memory.
TEST_F(RasterSizeTest, ASpriteLargerThanTheWindowIsMadeForTheWindow) {
    auto backdrop = test::MakeSprite(test::SvgRedBlue(2000, 1000));
    crate->gameObject().SetActive(false);
    auto* wide = test::AddSprite(rt, "Backdrop", backdrop.get());
    wide->transform().SetLocalScale({1.4f, 1.4f});  // 2016 px on screen
    rt.Frames(1);
    EXPECT_EQ(LastCreated(), (std::pair{1414, 707}));  // 2000 × √2⁻¹, the first step over 1280
}

TEST_F(RasterSizeTest, KeepsAFewSizesPerSprite) {
    // Steps 0, 3, 6, -4, -7, -2: each too far from the others to reuse one.
    for (float scale : {1.0f, 3.0f, 9.0f, 0.3f, 0.1f, 0.5f}) {
        crate->transform().SetLocalScale({scale, scale});
        rt.Frames(1);
    }
    EXPECT_EQ(backend.created.size(), 6u);
    EXPECT_EQ(renderer.textures().textureCount(), engine::SpriteTextureCache::kLevelsPerSprite);
    EXPECT_EQ(backend.destroyed.size(), 2u);
}

TEST(SpriteStepTest, StepsArePowersOfRootTwoWithinLimits) {
    const Sprite sprite("", 100, 50);
    struct Case {
        float pixelWidth;
        int step;
        int rasterWidth, rasterHeight;
    };
    const Case cases[] = {
        {100, 0, 100, 50},   // an exact fit stays on its step
        {101, 1, 141, 71},   // a pixel more: the next step
        {141, 1, 141, 71},
        {142, 2, 200, 100},
        {70, -1, 71, 35},
        {1, -7, 9, 4},           // never below 8 px on the long side
        {10000, 10, 3200, 1600}, // never above 4096
        {0, -7, 9, 4},           // degenerate sizes do not break it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelWidth);
        const int step = engine::SpriteTextureCache::StepFor(sprite, c.pixelWidth, c.pixelWidth / 2);
        EXPECT_EQ(step, c.step);
        int w = 0, h = 0;
        engine::SpriteTextureCache::RasterSize(sprite, step, w, h);
        EXPECT_EQ(w, c.rasterWidth);
        EXPECT_EQ(h, c.rasterHeight);
    }
}

}  // namespace
