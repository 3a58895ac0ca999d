/*
 * Renders small scenes through the SDL software backend and checks the colour of single pixels in
 * the result. The fixture builds backend, renderer and camera; a test then adds objects, runs a
 * frame, has its pixels copied out, and compares chosen world points through ExpectPixels or At.
 * Those lookups read the copy, so a change to the scene shows only after another frame is run and
 * read. Many sample points sit just inside or just outside an expected edge, which pins down size,
 * turn and position.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Vector2;

struct PixelCase {
    const char* what;
    Vector2 world;
    int r, g, b;
};

// A 320 x 180 software frame; the camera shows 6 units of height, so 30 px per unit.
class OffscreenDrawTest : public ::testing::Test {
protected:
    OffscreenDrawTest() {
        std::string error;
        backend = engine::SdlRenderBackend::CreateOffscreen(320, 180, error);
        EXPECT_TRUE(backend) << error;
        renderer = std::make_unique<engine::Renderer2D>(*backend);
        rt->AddSystem(renderer.get());
        // The size is half the visible height, so 3 gives 6 units over 180 px. At 320 / 30 the
        // view reaches about 5.3 units to each side.
        camera = test::MakeCamera(rt, 3);
        camera->backgroundColor = Color::Black();
    }

    const test::Frame& Draw() {
        rt.Frames(1);
        EXPECT_TRUE(frame.Read(*backend));
        return frame;
    }
    std::array<int, 4> At(Vector2 world) const { return frame.AtWorld(*camera, world); }
    template <size_t N>
    void ExpectPixels(const PixelCase (&cases)[N]) const {
        for (const PixelCase& c : cases) {
            const auto p = At(c.world);
            EXPECT_TRUE(test::Near(p, c.r, c.g, c.b)) << c.what << ": " << test::Describe(p);
        }
    }

    test::TestRuntime rt;
    // Members are destroyed in reverse order, so the renderer goes before the backend it was built
    // on.
    std::unique_ptr<engine::SdlRenderBackend> backend;
    std::unique_ptr<engine::Renderer2D> renderer;
    engine::Camera* camera = nullptr;
    test::Frame frame;
};

// Scale acts along the sprite's own axes before the turn, so 1.5 stretches the 2 unit side to 3,
// and the turn stands that side upright around (1, 0.5). Tinted red is 255 * 0.5 = 127.5, within
// the tolerance of 128. Unturned, the sprite would cover x -0.5..2.5 and hit the sample at 1.8.
TEST_F(OffscreenDrawTest, TintedTurnedScaledSpriteLandsWhereItShould) {
    auto sprite = test::MakeSprite(test::SvgRedBlue(200, 100));  // 2 x 1 units, red left, blue right
    engine::SpriteRenderer* r = test::AddSprite(rt, "Sign", sprite.get(), {1, 0.5f, 0}, {0.5f, 1, 1, 1});
    r->transform().SetLocalRotation(90);         // its left (red) now points down
    r->transform().SetLocalScale({1.5f, 1.0f});  // 3 units long, 1 wide: x 0.5..1.5, y -1..2
    Draw();
    const PixelCase cases[] = {
        {"lower half: red, halved by the tint", {1.0f, -0.5f}, 128, 0, 0},
        {"upper half: blue, kept by the tint", {1.0f, 1.5f}, 0, 0, 255},
        {"right of it (inside it if it were not turned)", {1.8f, 0.5f}, 0, 0, 0},
        {"above its end (inside only if not scaled)", {1.0f, 2.3f}, 0, 0, 0},
        {"left of it", {0.3f, 0.5f}, 0, 0, 0},
    };
    ExpectPixels(cases);
}

// Quarter turns are where software renderers take shortcuts; every turn and flip must keep the
// sprite's left and right where they belong.
TEST_F(OffscreenDrawTest, QuarterTurnsAndFlipsKeepTheirOrientation) {
    auto sprite = test::MakeSprite(test::SvgRedBlue(200, 100));
    engine::SpriteRenderer* r = test::AddSprite(rt, "Sign", sprite.get());
    for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 45.0f})
        for (bool flipX : {false, true})
            for (bool flipY : {false, true}) {
                SCOPED_TRACE(std::to_string(degrees) + (flipX ? " flipX" : "") + (flipY ? " flipY" : ""));
                r->transform().SetRotation(degrees);
                r->flipX = flipX;
                r->flipY = flipY;
                Draw();
                // The sample points are the middles of the two halves, turned along with the
                // sprite: at 90 degrees the left one, (-0.5, 0), moves to (0, -0.5).
                const Vector2 left = engine::Rotate({-0.5f, 0}, degrees), right = engine::Rotate({0.5f, 0}, degrees);
                const auto l = At(left), rr = At(right);
                // Only flipX swaps the expected colours. flipY mirrors top and bottom, which look
                // alike in this sprite, so it must change nothing here.
                EXPECT_TRUE(test::Near(l, flipX ? 0 : 255, 0, flipX ? 255 : 0)) << "left " << test::Describe(l);
                EXPECT_TRUE(test::Near(rr, flipX ? 255 : 0, 0, flipX ? 0 : 255)) << "right " << test::Describe(rr);
            }
}

TEST_F(OffscreenDrawTest, FlipAndAlphaApply) {
    auto sprite = test::MakeSprite(test::SvgRedBlue(100, 100));
    engine::SpriteRenderer* flipped = test::AddSprite(rt, "Flipped", sprite.get(), {-2, 0, 0});
    flipped->flipX = true;
    test::AddSprite(rt, "Faded", sprite.get(), {2, 0, 0}, {1, 1, 1, 0.5f});
    Draw();
    const PixelCase cases[] = {
        {"flipped: blue on the left", {-2.25f, 0}, 0, 0, 255},
        {"flipped: red on the right", {-1.75f, 0}, 255, 0, 0},
        {"half alpha over black", {1.75f, 0}, 128, 0, 0},
    };
    ExpectPixels(cases);
}

// Tiles are laid from the left edge at their natural size, so the ledge's last one begins at x
// 0.75 and is cut at 1.25. The sample at 1.1 tells cutting from squeezing: a whole tile squeezed
// into that gap would turn blue at 1.0. The tile looks the same from top to bottom, so no case
// shows where a cut row starts.
TEST_F(OffscreenDrawTest, TiledRepeatsTheSpriteOverItsSize) {
    auto sprite = test::MakeSprite(test::SvgRedBlue(100, 100));  // a 1 x 1 tile
    engine::SpriteRenderer* roof = test::AddSprite(rt, "Roof", sprite.get(), {0, 1, 0});
    roof->drawMode = engine::SpriteDrawMode::Tiled;
    roof->size = {3, 1.5f};  // x -1.5..1.5, y 0.25..1.75
    engine::SpriteRenderer* ledge = test::AddSprite(rt, "Ledge", sprite.get(), {0, -1.5f, 0});
    ledge->drawMode = engine::SpriteDrawMode::Tiled;
    ledge->size = {2.5f, 1};  // x -1.25..1.25: two whole tiles and the left (red) half of one
    Draw();
    const PixelCase cases[] = {
        {"tile 1 left", {-1.25f, 1.5f}, 255, 0, 0},  {"tile 1 right", {-0.75f, 1.5f}, 0, 0, 255},
        {"tile 2 left", {-0.25f, 1.5f}, 255, 0, 0},  {"tile 2 right", {0.25f, 1.5f}, 0, 0, 255},
        {"tile 3 left", {0.75f, 1.5f}, 255, 0, 0},   {"tile 3 right", {1.25f, 1.5f}, 0, 0, 255},
        {"second row", {0.25f, 0.4f}, 0, 0, 255},     {"past the right end", {1.7f, 1.0f}, 0, 0, 0},
        {"below the bottom", {0.25f, 0.1f}, 0, 0, 0}, {"above the top", {0.25f, 1.9f}, 0, 0, 0},
        {"cut tile shows its left part", {1.1f, -1.5f}, 255, 0, 0},
        {"nothing past the cut", {1.4f, -1.5f}, 0, 0, 0},
    };
    ExpectPixels(cases);
}

TEST_F(OffscreenDrawTest, LineRendererDrawsAThickLine) {
    engine::GameObject* rope = rt.Make("Rope");
    rope->transform().SetPosition({0, 1, 0});
    auto* line = rope->AddComponent<engine::LineRenderer>();
    // Points are in the object's own space, so y 0 here is drawn at world y 1. The width spreads
    // evenly to both sides and covers y 0.8..1.2.
    line->SetPosition(0, {-2, 0, 0});
    line->SetPosition(1, {2, 0, 0});
    line->SetWidth(0.4f);  // 12 px
    line->SetColor({0, 1, 0, 1});

    engine::GameObject* post = rt.Make("Post");
    post->transform().SetPosition({-3, 0, 0});
    post->transform().SetRotation(90);  // its own x axis points up
    auto* upright = post->AddComponent<engine::LineRenderer>();
    // Turned by 90 degrees and moved to x -3, these points land at (-3, -1) and (-3, 1.5). The
    // strip covers x -3.1..-2.9, which leaves the sample at -2.8 just outside.
    upright->SetPositions({{-1, 0, 0}, {1.5f, 0, 0}});
    upright->SetWidth(0.2f);
    upright->SetColor({1, 1, 0, 1});
    Draw();
    const PixelCase cases[] = {
        {"on the line", {0, 1}, 0, 255, 0},
        {"inside its width", {0, 1.15f}, 0, 255, 0},
        {"outside its width", {0, 1.3f}, 0, 0, 0},
        {"near its end", {1.9f, 1}, 0, 255, 0},
        {"past its end", {2.2f, 1}, 0, 0, 0},
        {"turned line, top", {-3, 1.4f}, 255, 255, 0},
        {"turned line, bottom", {-3, -0.9f}, 255, 255, 0},
        {"beside the turned line", {-2.8f, 0}, 0, 0, 0},
    };
    ExpectPixels(cases);
}

TEST_F(OffscreenDrawTest, BrokenSvgShowsAPlaceholderAndLogsOnce) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    engine::Sprite broken("<svg this is not finished", 100, 100);  // slipped past loading
    test::AddSprite(rt, "Broken", &broken, {0, 0, 0}, {0, 1, 0, 1});
    auto good = test::MakeSprite(test::SvgRect(100, 100, "#ffffff"));
    test::AddSprite(rt, "Good", good.get(), {2, 0, 0});
    rt.Frames(3);
    // Reset before the ASSERT, whose early return would otherwise leave logging quiet for later
    // tests.
    engine::Log::SetQuiet(false);
    ASSERT_TRUE(frame.Read(*backend));

    // The 1 x 1 sprite is sampled on a grid of 10 x 10 points from -0.45 to 0.45. The bound 0.5
    // lies midway between the last step and the next, so rounding in the float steps cannot add or
    // drop a column.
    int magenta = 0, black = 0, other = 0;
    for (float x = -0.45f; x < 0.5f; x += 0.1f)
        for (float y = -0.45f; y < 0.5f; y += 0.1f) {
            const auto p = At({x, y});
            if (test::Near(p, 255, 0, 255)) ++magenta;
            else if (test::Near(p, 0, 0, 0)) ++black;
            else ++other;
        }
    EXPECT_GT(magenta, 20);  // untinted, or the green tint would hide it
    EXPECT_GT(black, 20);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(test::Near(At({2, 0}), 255, 255, 255));  // the frame went on
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("placeholder", engine::LogLevel::Error));
}

TEST_F(OffscreenDrawTest, PoseProviderMovesBodiesAndTheirChildren) {
    // The provider is static and its lambda holds a pointer to this test's body, so it is cleared
    // on every way out of the test, while the fixture's runtime still exists.
    struct Reset {
        ~Reset() { engine::Renderer2D::SetPoseProvider({}); }
    } reset;
    auto sprite = test::MakeSprite(test::SvgRect(50, 50, "#ffffff"));
    engine::GameObject* body = rt.Make("Body");
    engine::GameObject* hand = rt.Make("Hand", body);
    hand->transform().SetLocalPosition({1, 0, 0});
    hand->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite.get());
    engine::GameObject* still = rt.Make("Still");
    still->transform().SetPosition({0, -2, 0});
    still->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite.get());

    // Halfway between two steps the body is at (2, 1), turned a quarter.
    engine::Renderer2D::SetPoseProvider([body](engine::GameObject& go) -> std::optional<std::pair<Vector2, float>> {
        // Only the body gets a pose. The hand has none of its own but follows its parent: its
        // offset (1, 0), turned a quarter to (0, 1), ends at (2, 1) + (0, 1) = (2, 2).
        if (&go == body) return std::pair<Vector2, float>{{2, 1}, 90.0f};
        return std::nullopt;
    });
    Draw();
    const PixelCase cases[] = {
        {"the hand, carried by the body's pose", {2, 2}, 255, 255, 255},
        {"where the transform alone would put it", {1, 0}, 0, 0, 0},
        {"an object without a pose stays", {0, -2}, 255, 255, 255},
    };
    ExpectPixels(cases);
}

}  // namespace
