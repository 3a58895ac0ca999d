#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ShowcaseHost.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/showcase/ShowcaseClickCounter.h"

namespace {

using test::Png;
using test::Rgb;
using test::ShowcaseHost;
using test::ShotFolder;

constexpr Rgb kGreen{0x4c, 0xc7, 0x6a};  // the swatches as the scene sets them
constexpr Rgb kRed{0xff, 0x5a, 0x4e};
constexpr Rgb kNavy{0x1d, 0x2b, 0x53};    // the vertical bars' trough
constexpr Rgb kBlue{0x3f, 0x86, 0xe6};

constexpr const char* kCells = "Canvas/Grid";

bool Inside(const engine::UiRect& r, engine::Vector2 p) { return r.Contains(p); }

// A point of a pixel rect given as fractions from its left and its top.
engine::Vector2 At(const engine::UiRect& r, float fx, float fy) { return {r.x + r.width * fx, r.y + r.height * fy}; }

struct Screen {
    int width;
    int height;
    int columns;  // of the gallery grid on this screen
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class GalleryScreenshotTest : public ::testing::TestWithParam<Screen> {};

// The last frame of a 60-frame run, as `skyline-swing --headless --scene Gallery --screenshot` writes it.
TEST_P(GalleryScreenshotTest, DrawsEverySampleInsideItsCell) {
    const Screen screen = GetParam();
    ShotFolder folder;
    const auto file = folder.path() / ("gallery-" + std::to_string(screen.width) + "x" + std::to_string(screen.height) + ".png");
    ShowcaseHost game({.scene = "Gallery", .width = screen.width, .height = screen.height, .frames = 60, .screenshot = file});
    ASSERT_TRUE(game.started());
    while (game.host().Frame()) {
    }
    ASSERT_EQ(game.host().framesRun(), 60);
    ShotFolder::Keep(file);
    const Png png(file);
    ASSERT_TRUE(png.ok()) << file;
    ASSERT_EQ(png.width(), screen.width);
    ASSERT_EQ(png.height(), screen.height);
    EXPECT_GT(png.DistinctColours(), 1000u) << "an almost blank frame";

    // The margin below the grid shows the camera's clear colour.
    ASSERT_NE(engine::Camera::main(), nullptr);
    const Rgb background = Rgb::Of(engine::Camera::main()->backgroundColor);
    EXPECT_LE(png.At(2, screen.height - 3).DistanceTo(background), 2);
    EXPECT_LE(png.At(screen.width - 3, screen.height - 3).DistanceTo(background), 2);

    // Twelve cells in rows of `columns`, in file order.
    const std::vector<std::string> cells = {"Tint", "Rotation", "Tiled", "Backdrop", "Rope", "Animator", "TextSizes",
                                            "Paragraph", "Wrap", "FillHorizontal", "FillVertical", "Buttons"};
    std::set<int> columnsSeen;
    for (const std::string& cell : cells) {
        const engine::UiRect r = game.PixelRectOf(std::string(kCells) + "/" + cell);
        ASSERT_GT(r.width, 0.0f) << cell;
        columnsSeen.insert(static_cast<int>(std::lround(r.x)));
    }
    EXPECT_EQ(static_cast<int>(columnsSeen.size()), screen.columns);
    const engine::UiRect first = game.PixelRectOf(std::string(kCells) + "/" + cells[0]);
    const engine::UiRect nextRow = game.PixelRectOf(std::string(kCells) + "/" + cells[static_cast<size_t>(screen.columns)]);
    EXPECT_NEAR(nextRow.x, first.x, 1.0f) << "the second row starts under the first cell";
    EXPECT_GT(nextRow.y, first.yMax());

    // The world swatch (a white sprite tinted) follows its cell, on the cell's middle line as
    // placed in the file, and shows its colour flat.
    const engine::UiRect tintBody = game.PixelRectOf("Canvas/Grid/Tint/Body");
    const engine::Vector2 swatch = game.ScreenPointOf("Canvas/Grid/Tint/Samples/Swatch");
    EXPECT_TRUE(Inside(tintBody, swatch)) << swatch.x << "," << swatch.y;
    EXPECT_NEAR(swatch.y, tintBody.center().y, 1.5f);
    EXPECT_LE(png.At(swatch).DistanceTo(kGreen), 3);
    // Each cell's world panel covers exactly its cell, under the UI: cream just inside the
    // lower corners, the background just outside.
    constexpr Rgb kCream{0xff, 0xf4, 0xe0};
    for (const std::string& cell : {std::string("Wrap"), std::string("Buttons")}) {
        const engine::UiRect r = game.PixelRectOf(std::string(kCells) + "/" + cell);
        const float y = r.yMax() - 3.0f;
        EXPECT_LE(png.At(engine::Vector2{r.x + 2.0f, y}).DistanceTo(kCream), 3) << cell;
        EXPECT_LE(png.At(engine::Vector2{r.xMax() - 3.0f, y}).DistanceTo(kCream), 3) << cell;
        EXPECT_LE(png.At(engine::Vector2{r.x - 3.0f, y}).DistanceTo(background), 2) << cell;
        EXPECT_LE(png.At(engine::Vector2{r.x + 2.0f, r.yMax() + 3.0f}).DistanceTo(background), 2) << cell;
    }

    // The title: white glyphs inside its rect, centred in it.
    const engine::UiRect title = game.PixelRectOf("Canvas/Title");
    int bright = 0, total = 0;
    double sumX = 0.0;
    for (int y = static_cast<int>(title.y); y < static_cast<int>(title.yMax()); ++y)
        for (int x = static_cast<int>(title.x); x < static_cast<int>(title.xMax()); ++x, ++total)
            if (png.At(x, y).Bright()) {
                ++bright;
                sumX += x;
            }
    ASSERT_GT(total, 0);
    EXPECT_GT(bright, total / 50) << "too few text pixels in the title";
    EXPECT_LT(bright, total / 2) << "the title rect is filled, not lettered";
    EXPECT_NEAR(sumX / std::max(bright, 1), title.center().x, title.width * 0.05f);
    // Nothing bright in the background just left of the title's letters.
    EXPECT_FALSE(png.At(2, static_cast<int>(title.center().y)).Bright());

    // The animated son has left his idle frame for the run by the end of the first second.
    const auto* son = game.FindComponent<engine::SpriteRenderer>("Canvas/Grid/Animator/Samples/Spot/Son");
    ASSERT_NE(son, nullptr);
    ASSERT_NE(son->sprite(), nullptr);
    EXPECT_NE(son->sprite()->assetPath().find("son_move_"), std::string::npos) << son->sprite()->assetPath();
}

INSTANTIATE_TEST_SUITE_P(Screens, GalleryScreenshotTest,
                         ::testing::Values(Screen{1280, 720, 4}, Screen{720, 1280, 2}, Screen{1024, 768, 3}),
                         [](const ::testing::TestParamInfo<Screen>& shown) {
                             return std::to_string(shown.param.width) + "x" + std::to_string(shown.param.height);
                         });

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.Frames(2));
    }
    ShotFolder folder;
    ShowcaseHost game{{.scene = "Gallery"}};
};

// Fill amounts cut the bars where the scene says: probed inside each fill rect along its axis.
TEST_F(GalleryTest, BarsShowTheirFillAmounts) {
    const Png png = game.Screenshot(folder, "gallery-fills.png");
    ASSERT_TRUE(png.ok());
    auto red = [](Rgb p) { return p.r > 180 && p.g < 150 && p.b < 150; };
    struct HorizontalCase {
        const char* bar;
        float filledAt;  // fraction from the left that must show the fill
        float emptyAt;   // and one that must not (negative: none)
    };
    for (const HorizontalCase& c : {HorizontalCase{"Quarter", 0.15f, 0.4f}, HorizontalCase{"Half", 0.4f, 0.65f},
                                    HorizontalCase{"Full", 0.9f, -1.0f}}) {
        const engine::UiRect fill = game.PixelRectOf(std::string("Canvas/Grid/FillHorizontal/Content/") + c.bar + "/Frame/Fill");
        ASSERT_GT(fill.width, 0.0f) << c.bar;
        EXPECT_TRUE(red(png.At(At(fill, c.filledAt, 0.6f)))) << c.bar;
        if (c.emptyAt >= 0.0f) {
            EXPECT_FALSE(red(png.At(At(fill, c.emptyAt, 0.6f)))) << c.bar;
        }
    }
    struct VerticalCase {
        const char* bar;
        Rgb colour;
        float filledAt;  // fraction from the top
        float emptyAt;
    };
    for (const VerticalCase& c : {VerticalCase{"Quarter", kRed, 0.9f, 0.6f}, VerticalCase{"Full", kGreen, 0.05f, -1.0f},
                                  VerticalCase{"HalfFromTop", kBlue, 0.2f, 0.8f}}) {
        const engine::UiRect fill = game.PixelRectOf(std::string("Canvas/Grid/FillVertical/Content/") + c.bar + "/Trough/Fill");
        ASSERT_GT(fill.height, 0.0f) << c.bar;
        EXPECT_LE(png.At(At(fill, 0.5f, c.filledAt)).DistanceTo(c.colour), 3) << c.bar;
        if (c.emptyAt >= 0.0f) {
            EXPECT_LE(png.At(At(fill, 0.5f, c.emptyAt)).DistanceTo(kNavy), 3) << c.bar;
        }
    }
}

// The button's bound event reaches the counter behaviour: its label and its swatch change, and
// the round button's event resets them. The disabled button swallows presses without a click.
TEST_F(GalleryTest, PressingTheButtonCountsAndRetintsTheSwatch) {
    const char* press = "Canvas/Grid/Buttons/Content/Press";
    const auto* counter = game.FindComponent<game::ShowcaseClickCounter>("Canvas/Grid/Buttons");
    const auto* label = game.FindComponent<engine::Text>("Canvas/Grid/Buttons/Content/Counter");
    const auto* swatch = game.FindComponent<engine::Image>("Canvas/Grid/Buttons/Content/Swatch");
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(label->text(), "Clicks: 0");
    EXPECT_EQ(Rgb::Of(swatch->color()).DistanceTo(kGreen), 0);

    game.Click(press);
    EXPECT_EQ(counter->clicks(), 1);
    EXPECT_EQ(label->text(), "Clicks: 1");
    const Png afterOne = game.Screenshot(folder, "gallery-clicked.png");
    ASSERT_TRUE(afterOne.ok());
    EXPECT_LE(afterOne.At(game.PixelRectOf("Canvas/Grid/Buttons/Content/Swatch").center()).DistanceTo(kRed), 3);

    game.Click("Canvas/Grid/Buttons/Content/Disabled");
    EXPECT_EQ(counter->clicks(), 1);

    // A press that leaves the button before it is released is no click.
    const engine::UiRect rect = game.PixelRectOf(press);
    game.host().input().InjectPointerDown(-1, rect.center());
    ASSERT_TRUE(game.Frames(1));
    game.host().input().InjectPointerUp(-1, {rect.center().x, rect.yMax() + 40.0f});
    ASSERT_TRUE(game.Frames(1));
    EXPECT_EQ(counter->clicks(), 1);

    game.Click(press);
    game.Click(press);
    EXPECT_EQ(label->text(), "Clicks: 3");
    game.Click("Canvas/Grid/Buttons/Content/Reset");
    EXPECT_EQ(counter->clicks(), 0);
    EXPECT_EQ(label->text(), "Clicks: 0");
    EXPECT_EQ(Rgb::Of(swatch->color()).DistanceTo(kGreen), 0);
}

}  // namespace
