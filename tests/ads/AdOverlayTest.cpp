/*
 * Tests the ad overlay at two levels: the rectangles AdLayout computes for various screens, and
 * the draw calls SimulatedAdNetwork makes, caught by a backend that stores only their bounds. The
 * drawing tests load an ad, move the network's clock on by hand, draw, and compare the bounds with
 * network.Layout(). They rely on an ad still loading after 1.0 s and being ready after 1.5 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ads/AdLayout.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardBasedVideoAd.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "support/TestRuntime.h"

using engine::AdLayout;
using engine::PixelRect;

namespace {

// Shared edges count as inside, so a rectangle lies inside itself.
bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

struct ScreenCase {
    int width, height;
};

TEST(AdLayout, PartsFitEveryScreenShape) {
    // Landscape, portrait, extra wide and very small, so that a size limit or a swapped axis shows
    // up in at least one case.
    const ScreenCase screens[] = {{1280, 720}, {1920, 1080}, {720, 1280}, {2400, 1080}, {320, 240}};
    for (const ScreenCase& s : screens) {
        // Names the screen in each failure message, since all cases share the same checks.
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const AdLayout l = AdLayout::For(s.width, s.height, engine::AdSize::AdaptiveFullWidth(),
                                         engine::AdPosition::Bottom, 0.08f);
        const PixelRect screen{0, 0, s.width, s.height};
        // The banner: the full width along the bottom, about 8 % of the height.
        EXPECT_EQ(l.banner.x, 0);
        EXPECT_EQ(l.banner.w, s.width);
        EXPECT_EQ(l.banner.y + l.banner.h, s.height);
        // For a height of 720 the exact share is 57.6, so 57 and 58 both pass; the tolerance is
        // for whole pixels.
        EXPECT_NEAR(l.banner.h, s.height * 0.08, 1.0);
        EXPECT_TRUE(Inside(l.bannerArt, l.banner));
        // Whole pixels also bend the ratio a little: anything from 12.5 to 13.1 passes.
        EXPECT_NEAR(static_cast<double>(l.bannerArt.w) / l.bannerArt.h, 12.8, 0.3) << "the art keeps its aspect";
        // The card: square, on the screen, with the label band above it.
        EXPECT_EQ(l.card.w, l.card.h);
        EXPECT_TRUE(Inside(l.card, screen));
        EXPECT_TRUE(Inside(l.label, screen));
        // One pixel of overlap is allowed for rounding.
        EXPECT_LE(l.label.y + l.label.h, l.card.y + 1);
        // The close button: on the screen, on the card's top right, big enough for a finger.
        EXPECT_TRUE(Inside(l.closeButton, screen));
        // Holds on the 320x240 screen too, so the button may not simply shrink with the screen.
        EXPECT_GE(l.closeButton.w, 44);
        // Centres are compared, not edges, so the button may stick out over the card's corner. Its
        // centre must lie in the card's right half and above the end of its top quarter.
        EXPECT_GT(l.closeButton.x + l.closeButton.w / 2, l.card.x + l.card.w / 2);
        EXPECT_LT(l.closeButton.y + l.closeButton.h / 2, l.card.y + l.card.h / 4);
    }
}

TEST(AdLayout, ATopBannerSitsAtTheTop) {
    const AdLayout l = AdLayout::For(1280, 720, engine::AdSize::AdaptiveFullWidth(), engine::AdPosition::Top, 0.08f);
    // Pixel rows count from the top: a top banner starts at 0, while a bottom one ends at the
    // screen height.
    EXPECT_EQ(l.banner.y, 0);
}

// Remembers where each draw call went, and whether it was textured.
class RecordingBackend final : public engine::RenderBackend {
public:
    // The bounding box of one draw call in pixels.
    struct Call {
        float minX, minY, maxX, maxY;
        bool textured;
    };
    std::vector<Call> calls;
    int texturesAlive = 0;

    int Width() const override { return 1280; }
    int Height() const override { return 720; }
    engine::TextureHandle CreateTexture(const std::uint8_t*, int width, int height) override {
        ++texturesAlive;
        // Incremented before use, so ids start at 1 and no two textures share one.
        return {++_next, width, height};
    }
    void DestroyTexture(engine::TextureHandle texture) override {
        if (texture) --texturesAlive;
    }
    // Starts a new record, so calls holds only what was drawn since the last clear.
    void Clear(engine::Color) override { calls.clear(); }
    void DrawGeometry(engine::TextureHandle texture, const engine::Vertex2D* v, int count, const int*, int) override {
        // The box starts inside out, so the first vertex sets all four sides. A call without
        // vertices would keep these extreme values. Indices are ignored: each vertex counts,
        // whether or not a triangle uses it.
        Call c{1e9f, 1e9f, -1e9f, -1e9f, static_cast<bool>(texture)};
        for (int i = 0; i < count; ++i) {
            c.minX = std::min(c.minX, v[i].position.x);
            c.minY = std::min(c.minY, v[i].position.y);
            c.maxX = std::max(c.maxX, v[i].position.x);
            c.maxY = std::max(c.maxY, v[i].position.y);
        }
        calls.push_back(c);
    }
    void SetClip(std::optional<PixelRect>) override {}
    void Present() override {}
    // Nothing is rasterised here, so there are no pixels to hand back.
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

private:
    std::uint32_t _next = 0;
};

// Members are built in the order declared and destroyed in reverse, so the runtime exists before
// the network and outlives it. Keep rt first.
class AdOverlayTest : public ::testing::Test {
protected:
    engine::AdSettings Settings() {
        engine::AdSettings s;
        // A full fill rate keeps the tests from depending on whether a request gets an ad.
        s.fillRate = 1.0f;
        return s;
    }
    test::TestRuntime rt;  // the art comes from the assets folder
    RecordingBackend backend;
    engine::SimulatedAdNetwork network{Settings()};
};

TEST_F(AdOverlayTest, NothingShowingDrawsNothing) {
    engine::BannerView banner("b", engine::AdSize::AdaptiveFullWidth(), engine::AdPosition::Bottom);
    banner.LoadAd({});
    network.Advance(1.0);  // still loading
    network.Draw(backend);
    EXPECT_TRUE(backend.calls.empty());
}

TEST_F(AdOverlayTest, TheBannerDrawsOnlyInItsStripWithItsArtAndText) {
    engine::BannerView banner("b", engine::AdSize::AdaptiveFullWidth(), engine::AdPosition::Bottom);
    banner.LoadAd({});
    network.Advance(1.5);
    network.Draw(backend);
    const PixelRect strip = network.Layout().banner;
    ASSERT_FALSE(backend.calls.empty());
    int textured = 0;
    for (const auto& c : backend.calls) {
        // Half a pixel of slack on each side, as vertex positions are floats while the strip is in
        // whole pixels.
        EXPECT_GE(c.minX, strip.x - 0.5f);
        EXPECT_GE(c.minY, strip.y - 0.5f);
        EXPECT_LE(c.maxX, strip.x + strip.w + 0.5f);
        EXPECT_LE(c.maxY, strip.y + strip.h + 0.5f);
        textured += c.textured ? 1 : 0;
    }
    // The art, "Advertisement", the copy line and the button's word.
    EXPECT_GE(textured, 4);
}

TEST_F(AdOverlayTest, AFullScreenAdDimsTheWholeScreenUnderItsCard) {
    engine::InterstitialAd ad("i");
    ad.LoadAd({});
    network.Advance(1.5);
    ad.Show();
    network.Draw(backend);
    ASSERT_FALSE(backend.calls.empty());
    // The first call lies beneath all later ones, so the dimming layer must come first to leave
    // the card bright.
    const auto& dim = backend.calls.front();
    EXPECT_FALSE(dim.textured);
    EXPECT_EQ(dim.minX, 0.0f);
    EXPECT_EQ(dim.minY, 0.0f);
    // The size RecordingBackend reports, so the layer has to reach every edge.
    EXPECT_EQ(dim.maxX, 1280.0f);
    EXPECT_EQ(dim.maxY, 720.0f);
    const PixelRect card = network.Layout().card;
    // Exact comparison works because pixel coordinates of this size have exact float values. One
    // textured call with the card's left, top and right edges is enough.
    const bool cardDrawn = std::any_of(backend.calls.begin(), backend.calls.end(), [&](const auto& c) {
        return c.textured && c.minX == card.x && c.minY == card.y && c.maxX == card.x + card.w;
    });
    EXPECT_TRUE(cardDrawn);
    // The close button is drawn where the pointer is tested.
    const PixelRect b = network.Layout().closeButton;
    // The button is a plain shape, so an untextured call is sought, with one pixel of play at each
    // edge compared.
    const bool buttonDrawn = std::any_of(backend.calls.begin(), backend.calls.end(), [&](const auto& c) {
        return !c.textured && std::abs(c.minX - b.x) <= 1.0f && std::abs(c.maxX - (b.x + b.w)) <= 1.0f &&
               std::abs(c.minY - b.y) <= 1.0f;
    });
    EXPECT_TRUE(buttonDrawn);
    // Closes the ad while it still exists: the local ad object is destroyed before the fixture's
    // network.
    network.PressClose();
}

}  // namespace
