/*
 * Draws images through a backend that records draw calls, then checks the quads, uvs, colours and
 * sprite requests that come out. ImageDraw builds one canvas with one image and installs a sprite
 * source that notes each request, so a test can tell which sprite was wanted and at what size.
 * FillCuts runs a table of fill settings over that scene, and the other tests cover tints, aspect,
 * button states and draw order. DrawOnce empties the recorded draws before it draws, so a test can
 * call it again after each change and judge that frame alone.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "UiFixture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

using engine::FillMethod;
using engine::FillOrigin;
using engine::GameObject;
using engine::Image;
using engine::UiRect;

namespace {

// A thousandth of a pixel absorbs float rounding. The same bound serves for uvs, where it comes to
// 0.4 of a pixel on a sprite 400 wide.
bool Same(const UiRect& a, const UiRect& b) {
    constexpr float kTolerance = 1e-3f;
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance &&
           std::fabs(a.width - b.width) < kTolerance && std::fabs(a.height - b.height) < kTolerance;
}

// EXPECT_TRUE on Same would report only "false", so the failing checks print the rect through
// this.
std::string Show(const UiRect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + "}";
}

// An image over pixels (100, 200)–(500, 300), 400 × 100, with a 400 × 100 sprite.
class ImageDraw : public test::UiTest {
protected:
    ImageDraw() : sprite("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='100'/>", 400, 100) {
        canvas = MakeCanvas("Canvas");
        // Canvas y points up and pixel y down: the rect spans 780 to 880 in canvas units, so its
        // top edge is pixel row 1080 - 880 = 200.
        go = MakeRect("Bar", canvas, {100, 1080 - 300, 400, 100});
        image = &test::Get<Image>(go);
        ui.SetSpriteSource([this](engine::RenderBackend& b, const engine::Sprite& s, int w, int h) {
            // The sprite is kept by address, so tests can tell two sprites apart even when their
            // contents match.
            requested.push_back({&s, w, h});
            return b.CreateTexture(nullptr, w, h);
        });
    }
    // The single draw of the frame, or a failure.
    const test::FakeBackend::Draw* DrawOnce() {
        // Null comes back for no draw and also for more than one. A returned pointer refers into
        // backend.draws, so it must not be used after the next call clears them.
        backend.draws.clear();
        ui.Draw(backend);
        return backend.draws.size() == 1 ? &backend.draws[0] : nullptr;
    }

    struct Request {
        const engine::Sprite* sprite;
        int width, height;
    };
    engine::Sprite sprite;
    test::FakeBackend backend;
    GameObject* canvas;
    GameObject* go;
    Image* image;
    std::vector<Request> requested;
};

// One row of the table. Pixels are output pixels with y down, and uv is the part of the texture
// that must land on them.
struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    float amount;
    UiRect pixels;  // nothing drawn when empty
    UiRect uv;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }


// HorizontalFromRight at 0.25 keeps 400 * 0.25 = 100 pixels, starting at 100 + 300 = 400, with uvs
// from 0.75. An origin that belongs to the other axis still picks a side: Left on a vertical fill
// means bottom, and Top on a horizontal fill means right.
const FillCase kFillCases[] = {
    {"NoFillIgnoresAmount", FillMethod::None, FillOrigin::Left, 0.3f, {100, 200, 400, 100}, {0, 0, 1, 1}},
    {"HorizontalFromLeft", FillMethod::Horizontal, FillOrigin::Left, 0.25f, {100, 200, 100, 100}, {0, 0, 0.25f, 1}},
    {"HorizontalFromRight", FillMethod::Horizontal, FillOrigin::Right, 0.25f, {400, 200, 100, 100}, {0.75f, 0, 0.25f, 1}},
    // Pixels and texture rows run downwards: the bottom 30% is the last 30 rows.
    {"VerticalFromBottom", FillMethod::Vertical, FillOrigin::Bottom, 0.3f, {100, 270, 400, 30}, {0, 0.7f, 1, 0.3f}},
    {"VerticalFromTop", FillMethod::Vertical, FillOrigin::Top, 0.3f, {100, 200, 400, 30}, {0, 0, 1, 0.3f}},
    {"VerticalStartSideIsBottom", FillMethod::Vertical, FillOrigin::Left, 0.5f, {100, 250, 400, 50}, {0, 0.5f, 1, 0.5f}},
    {"HorizontalEndSideIsRight", FillMethod::Horizontal, FillOrigin::Top, 0.5f, {300, 200, 200, 100}, {0.5f, 0, 0.5f, 1}},
    {"FullFill", FillMethod::Vertical, FillOrigin::Top, 1.0f, {100, 200, 400, 100}, {0, 0, 1, 1}},
    {"EmptyFillDrawsNothing", FillMethod::Horizontal, FillOrigin::Left, 0.0f, {}, {}},
};

class FillCuts : public ImageDraw, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillCuts, CutTheQuadAndItsUvs) {
    const FillCase& c = GetParam();
    image->SetSprite(&sprite);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);

    ui.Draw(backend);
    // A zero width marks the rows that expect no draw. Going on would index an empty list and
    // divide by zero further down.
    if (c.pixels.width == 0) {
        EXPECT_TRUE(backend.draws.empty());
        return;
    }
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& draw = backend.draws[0];
    // Two triangles of three vertices each, with no shared corners.
    EXPECT_EQ(draw.vertices.size(), 6u);
    EXPECT_TRUE(Same(test::FakeBackend::Bounds(draw), c.pixels)) << Show(test::FakeBackend::Bounds(draw));
    EXPECT_TRUE(Same(test::FakeBackend::UvBounds(draw), c.uv)) << Show(test::FakeBackend::UvBounds(draw));
    // The sprite is rasterised whole, at the size of the whole rect: a fill never squashes it.
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back().width, 400);
    EXPECT_EQ(requested.back().height, 100);
    // Each corner's uv goes with its own position (not merely the same bounding boxes).
    for (const auto& v : draw.vertices) {
        // Maps the vertex's place in the expected quad to its place in the expected uvs. For
        // VerticalFromBottom, y = 270 gives 0.7 and y = 300 gives 0.7 + 30 / 30 * 0.3 = 1. A
        // mirrored quad would pass the bounds checks but fail here.
        const float u = c.uv.x + (v.position.x - c.pixels.x) / c.pixels.width * c.uv.width;
        const float vv = c.uv.y + (v.position.y - c.pixels.y) / c.pixels.height * c.uv.height;
        EXPECT_NEAR(v.uv.x, u, 1e-4f);
        EXPECT_NEAR(v.uv.y, vv, 1e-4f);
    }
}

// The names become part of the test names, so each must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FillCuts, ::testing::ValuesIn(kFillCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ImageDraw, FillAmountIsClampedAndNanIsEmpty) {
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    // NaN fails every ordered comparison, so a plain range check would let it through.
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->fillAmount(), 0.0f);
}

TEST_F(ImageDraw, WithoutSpriteIsAPlainTintedRect) {
    image->SetColor({1, 0, 0, 0.5f});
    const auto* draw = DrawOnce();
    ASSERT_NE(draw, nullptr);
    EXPECT_FALSE(draw->texture);
    EXPECT_EQ(draw->vertices[0].color, engine::Color(1, 0, 0, 0.5f));
    // With no sprite set, the source must not be asked for a texture at all.
    EXPECT_TRUE(requested.empty());
}

TEST_F(ImageDraw, FullyTransparentDrawsNothingButStillTakesPointers) {
    image->SetColor({1, 1, 1, 0});
    EXPECT_EQ(DrawOnce(), nullptr);
    // Pixel (300, 250) is the centre of the bar.
    EXPECT_EQ(ui.Raycast({300, 250}), go);
}

TEST_F(ImageDraw, PreserveAspectFitsTheSpriteCentred) {
    // The 50 × 50 sprite can grow 8 times in width but only 2 times in height, so it is drawn at
    // 100 × 100. Centring puts x at 100 + (400 - 100) / 2 = 250, and the raster size follows the
    // drawn size.
    engine::Sprite square("<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'/>", 50, 50);
    image->SetSprite(&square);
    image->preserveAspect = true;
    const auto* draw = DrawOnce();
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(Same(test::FakeBackend::Bounds(*draw), {250, 200, 100, 100}));
    EXPECT_EQ(requested.back().width, 100);
}

TEST_F(ImageDraw, ButtonTintsItsImageWhilePressedAndWhenDisabled) {
    auto* button = go->AddComponent<engine::Button>();
    button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->disabledColor = {1, 1, 1, 0.25f};
    // A red image shows that the tint multiplies: red times half grey is (0.5, 0, 0, 1), where a
    // replaced colour would come out grey. The disabled colour lowers only the alpha.
    image->SetColor({1, 0, 0, 1});

    ASSERT_NE(DrawOnce(), nullptr);
    EXPECT_EQ(backend.draws[0].vertices[0].color, engine::Color(1, 0, 0, 1));
    Down(0, {300, 250});
    ASSERT_NE(DrawOnce(), nullptr);
    EXPECT_EQ(backend.draws[0].vertices[0].color, engine::Color(0.5f, 0, 0, 1));
    Up(0, {300, 250});
    ASSERT_NE(DrawOnce(), nullptr);
    EXPECT_EQ(backend.draws[0].vertices[0].color, engine::Color(1, 0, 0, 1));
    button->SetInteractable(false);
    ASSERT_NE(DrawOnce(), nullptr);
    EXPECT_EQ(backend.draws[0].vertices[0].color, engine::Color(1, 0, 0, 0.25f));
}

TEST_F(ImageDraw, ButtonSwapsToPressedSprite) {
    // Same markup and size as the fixture's sprite, so only the address in the request tells which
    // one was drawn.
    engine::Sprite pressed("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='100'/>", 400, 100);
    image->SetSprite(&sprite);
    auto* button = go->AddComponent<engine::Button>();
    button->pressedSprite = &pressed;
    Down(0, {300, 250});
    ASSERT_NE(DrawOnce(), nullptr);
    EXPECT_EQ(requested.back().sprite, &pressed);
    Up(0, {300, 250});
    ASSERT_NE(DrawOnce(), nullptr);
    EXPECT_EQ(requested.back().sprite, &sprite);
}

TEST_F(ImageDraw, SpriteWithoutSourceDrawsNothingAndSaysSoOnce) {
    ui.SetSpriteSource({});
    image->SetSprite(&sprite);
    engine::LogCapture log;
    // Two frames with the same problem must log a single warning, or a missing source would fill
    // the log at frame rate.
    ui.Draw(backend);
    ui.Draw(backend);
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(ImageDraw, DrawOrderIsCanvasOrderThenHierarchy) {
    GameObject* child = MakeRect("Child", go, {0, 0, 10, 10});
    test::Get<Image>(child).SetColor({0, 1, 0, 1});
    GameObject* over = MakeCanvas("Over", 3);
    GameObject* top = MakeRect("Top", over, {0, 0, 10, 10});
    test::Get<Image>(top).SetColor({0, 0, 1, 1});
    // The colours identify the draws: red for the parent, green for its child, blue for the rect
    // on the second canvas.
    image->SetColor({1, 0, 0, 1});
    ui.Draw(backend);
    ASSERT_EQ(backend.draws.size(), 3u);
    EXPECT_EQ(backend.draws[0].vertices[0].color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(backend.draws[1].vertices[0].color, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(backend.draws[2].vertices[0].color, engine::Color(0, 0, 1, 1));
}

}  // namespace
