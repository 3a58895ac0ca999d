/*
 * Checks how text becomes textures: when a run is rendered, when a cached one is reused, where it
 * is placed, and when it is dropped. The first tests draw a label through the UI and compare the
 * cache's running render count with the draws the fake backend recorded. The later ones call the
 * cache directly with small limits, so that eviction by count and release after idle frames can be
 * followed step by step.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextCache.h"

using engine::GameObject;
using engine::Text;
using engine::TextAnchor;
using engine::UiRect;

namespace {

// A text box over pixels (100, 100)–(700, 300).
class TextDraw : public test::UiTest {
protected:
    TextDraw() {
        canvas = MakeCanvas("Canvas");
        // Rects measure y up from the bottom, so 1080 - 300 = 780 with a height of 200 gives pixel
        // rows 100 to 300 from the top.
        box = MakeRect("Label", canvas, {100, 1080 - 300, 600, 200}, false);
        text = box->AddComponent<Text>();
        text->fontSize = 40;
        text->SetText("Score 10");
    }
    void Frame() {
        // Drops the last frame's draws, so a test sees one frame at a time, while texturesMade and
        // the render count keep adding up.
        backend.Clear({});
        ui.Draw(backend);
    }
    std::uint64_t Renders() { return ui.textCache().renderCount(); }

    test::FakeBackend backend;
    GameObject* canvas;
    GameObject* box;
    Text* text;
};

TEST_F(TextDraw, SameTextIsRenderedOnce) {
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Renders(), 1u);
    EXPECT_EQ(backend.texturesMade, 1);
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_TRUE(backend.draws[0].texture);

    text->SetText("Score 11");
    Frame();
    EXPECT_EQ(Renders(), 2u);
    // Neither an equal string nor a new colour may cause a render, so the count stays at 2.
    text->SetText("Score 11");
    text->SetColor({1, 0, 0, 1});  // colour is a vertex tint, not a new texture
    Frame();
    EXPECT_EQ(Renders(), 2u);
    EXPECT_EQ(backend.draws[0].vertices[0].color, engine::Color(1, 0, 0, 1));
}

TEST_F(TextDraw, NewPixelSizeIsRenderedAgain) {
    Frame();
    const int tall = backend.draws.at(0).texture.height;
    // Each draw takes its size from the backend, so changing it here acts like resizing the
    // window.
    backend.width = 960;
    backend.height = 540;  // half the reference: half the pixels
    Frame();
    EXPECT_EQ(Renders(), 2u);
    const int small = backend.draws.at(0).texture.height;
    // Glyphs do not shrink by exactly half and textures have whole sizes, hence the tolerance.
    EXPECT_NEAR(static_cast<float>(small) / static_cast<float>(tall), 0.5f, 0.08f);
    backend.width = 1920;
    backend.height = 1080;
    Frame();
    EXPECT_EQ(Renders(), 2u);  // both sizes are still cached
}

TEST_F(TextDraw, TwoLabelsWithTheSameTextShareOneTexture) {
    GameObject* other = MakeRect("Other", canvas, {100, 100, 600, 200}, false);
    auto* second = other->AddComponent<Text>();
    second->fontSize = 40;
    second->SetText("Score 10");
    Frame();
    EXPECT_EQ(Renders(), 1u);
    ASSERT_EQ(backend.draws.size(), 2u);
    // There are still two draws, one per label; it is the texture that is shared.
    EXPECT_EQ(backend.draws[0].texture.id, backend.draws[1].texture.id);
}

TEST_F(TextDraw, BoldIsAnotherFace) {
    Frame();
    // The string and size are unchanged, so the second render can come just from the style being
    // part of what is looked up.
    text->bold = true;
    Frame();
    EXPECT_EQ(Renders(), 2u);
}

TEST_F(TextDraw, EmptyTextDrawsNothing) {
    text->SetText("");
    Frame();
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_EQ(Renders(), 0u);
}

TEST_F(TextDraw, LineBreaksAndWrappingMakeMoreLines) {
    text->SetText("Tap and hold to swing");
    Frame();
    const engine::TextureHandle oneLine = backend.draws.at(0).texture;
    // Makes sure that the text is too wide for the 300-unit box used below, so wrapping really has
    // to break it.
    EXPECT_GT(oneLine.width, 300);

    text->SetText("Tap and hold\nto swing");
    Frame();
    // Over one and a half times the height means at least a second line: for a line of 40 texels
    // the bound is 60.
    EXPECT_GT(backend.draws.at(0).texture.height, oneLine.height * 3 / 2);

    text->SetText("Tap and hold to swing");
    test::Get<engine::RectTransform>(box).SetSizeDelta({300, 200});
    text->wrap = true;
    Frame();
    const engine::TextureHandle wrapped = backend.draws.at(0).texture;
    EXPECT_LE(wrapped.width, 300);
    EXPECT_GT(wrapped.height, oneLine.height * 3 / 2);
}

struct PlacementCase {
    const char* name;
    TextAnchor anchor;
    float fx, fy;  // where the text sits across the free space: 0 start, 0.5 middle, 1 end
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }


const PlacementCase kPlacements[] = {
    {"UpperLeft", TextAnchor::UpperLeft, 0, 0},       {"UpperRight", TextAnchor::UpperRight, 1, 0},
    {"MiddleCenter", TextAnchor::MiddleCenter, 0.5f, 0.5f}, {"MiddleLeft", TextAnchor::MiddleLeft, 0, 0.5f},
    {"LowerCenter", TextAnchor::LowerCenter, 0.5f, 1},  {"LowerRight", TextAnchor::LowerRight, 1, 1},
};

class TextPlacement : public TextDraw, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(TextPlacement, SitsInItsRectByAlignment) {
    text->alignment = GetParam().anchor;
    Frame();
    ASSERT_EQ(backend.draws.size(), 1u);
    const UiRect drawn = test::FakeBackend::Bounds(backend.draws[0]);
    // The fixture's box in pixels, with y counted from the top like the draws.
    const UiRect rect{100, 100, 600, 200};
    // Drawn one texel per pixel, on whole pixels.
    EXPECT_EQ(drawn.width, static_cast<float>(backend.draws[0].texture.width));
    EXPECT_EQ(drawn.x, std::round(drawn.x));
    // The free space times the fraction gives the offset. A 200-wide text anchored right would
    // start at 100 + (600 - 200) * 1 = 500. One pixel of slack allows for snapping to whole
    // pixels.
    EXPECT_NEAR(drawn.x, rect.x + (rect.width - drawn.width) * GetParam().fx, 1.0f);
    EXPECT_NEAR(drawn.y, rect.y + (rect.height - drawn.height) * GetParam().fy, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TextCacheBounds, OldRunsAreEvictedAndTheirTexturesFreed) {
    engine::TextCacheSettings settings;
    settings.maxEntries = 4;
    engine::TextCache cache(settings);
    test::FakeBackend backend;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(cache.Get(backend, "line " + std::to_string(i), 24, false, 0, engine::TextAlignH::Left));
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(backend.alive.size(), 4u);
    // The newest are the ones kept.
    cache.Get(backend, "line 9", 24, false, 0, engine::TextAlignH::Left);
    EXPECT_EQ(cache.renderCount(), 10u);
    cache.Get(backend, "line 0", 24, false, 0, engine::TextAlignH::Left);
    EXPECT_EQ(cache.renderCount(), 11u);
    cache.Clear();
    EXPECT_TRUE(backend.alive.empty());
}

TEST(TextCacheBounds, RecentlyUsedRunSurvivesEviction) {
    engine::TextCacheSettings settings;
    settings.maxEntries = 2;
    engine::TextCache cache(settings);
    test::FakeBackend backend;
    cache.Get(backend, "kept", 24, false, 0, engine::TextAlignH::Left);
    cache.Get(backend, "other", 24, false, 0, engine::TextAlignH::Left);
    // A hit renews the run, leaving "other" as the least recently used. If eviction went by age of
    // creation, "kept" would go instead and the last call would make a fourth render.
    cache.Get(backend, "kept", 24, false, 0, engine::TextAlignH::Left);
    cache.Get(backend, "third", 24, false, 0, engine::TextAlignH::Left);  // evicts "other"
    cache.Get(backend, "kept", 24, false, 0, engine::TextAlignH::Left);
    EXPECT_EQ(cache.renderCount(), 3u);
}

// A run no drawn frame used for a while is released; one drawn all along stays; several calls in
// one frame count once.
TEST(TextCacheBounds, RunsNotDrawnForAWhileAreReleased) {
    engine::TextCacheSettings settings;
    settings.idleFrames = 600;
    engine::TextCache cache(settings);
    test::FakeBackend backend;
    auto get = [&](const char* text) { return cache.Get(backend, text, 24, false, 0, engine::TextAlignH::Left); };
    std::int64_t frame = 1;
    cache.NextFrame(frame);
    get("steady");
    get("score 1");
    // Takes the frame number from 1 to 541, so "score 1" has been idle for 540 frames, short of
    // 600. Passing each number twice shows that repeats do not count, as 1080 calls would
    // otherwise be past the limit.
    for (int i = 0; i < 600 - 60; ++i) {
        cache.NextFrame(++frame);
        cache.NextFrame(frame);
        get("steady");
    }
    EXPECT_EQ(cache.size(), 2u);  // not idle long enough yet
    // At frame 661 "score 1" has been idle for 660 frames and must be gone, while "steady" was
    // used in each one.
    for (int i = 0; i < 120; ++i) {
        cache.NextFrame(++frame);
        get("steady");
    }
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(backend.alive.size(), 1u);
    get("score 1");  // shown again: rendered again
    // Two first renders plus this repeat make three; "steady" adds none.
    EXPECT_EQ(cache.renderCount(), 3u);
    EXPECT_TRUE(get("steady"));
    EXPECT_EQ(cache.renderCount(), 3u);
}

TEST(TextCacheFonts, MissingFontLogsOnceAndDrawsNothing) {
    test::TestRuntime rt;
    engine::TextCacheSettings settings;
    settings.regularFont = "/nonexistent/NoSuchFont.ttf";
    // A UI of its own, because the font path is part of the settings given when it is built.
    engine::UiSystem ui(nullptr, settings);
    GameObject* canvas = rt.Make("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (const char* label : {"One", "Two"}) {
        GameObject* go = rt.Make(label, canvas);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<Text>()->SetText(label);
    }
    test::FakeBackend backend;
    engine::LogCapture log;
    // Two labels over three frames ask for the missing font again and again, yet one error is
    // expected.
    for (int i = 0; i < 3; ++i) ui.Draw(backend);
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("NoSuchFont.ttf"));
}

}  // namespace
