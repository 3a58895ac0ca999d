/*
 * Checks where UI rects land in canvas units and in pixels. The parameterised part builds one
 * small tree of anchored elements and compares its pixel rects with hand-worked tables for several
 * screens and match settings. The plain tests cover the flip of the y axis, local scale, parents
 * without a RectTransform, negative sizes and non-finite numbers. Rects are read after a layout
 * pass, because they hold the result of the last one.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "UiFixture.h"

using engine::GameObject;
using engine::RectTransform;
using engine::UiRect;
using engine::Vector2;

namespace engine {
// Stands in the namespace of UiRect because gtest finds PrintTo by argument-dependent lookup; Near
// uses it for its failure text.
void PrintTo(const UiRect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}"; }
}  // namespace engine

namespace {

::testing::AssertionResult Near(const UiRect& actual, const UiRect& expected, float tolerance = 0.02f) {
    // A NaN in any field fails here too, since comparisons with NaN are false.
    const bool ok = std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
                    std::fabs(actual.width - expected.width) <= tolerance &&
                    std::fabs(actual.height - expected.height) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

// Pixel rects (upper-left origin, y down) of four typical elements on one screen.
struct ScreenCase {
    const char* name;
    int width, height;
    // 0 follows the width ratio, 1 the height ratio, and values between blend the logarithms of
    // the two.
    float match;
    // Pixels per canvas unit. For 1080 × 1920 the ratios are 0.5625 and 1.7778; at match 0.5 their
    // product of 1 gives scale 1.
    float scale;
    UiRect corner;     // 200 × 100 pinned 20 units from the upper-right corner
    UiRect bottomBar;  // stretched along the bottom, 20 units in from each side, 80 high, 10 up
    UiRect dialog;     // 600 × 400 in the middle
    UiRect dialogTab;  // 100 × 50 in the dialog's upper-left corner, 10 units in
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }


// Worked by hand from the reference 1920 × 1080: 16:9 and 9:16 at each match setting.
const ScreenCase kScreens[] = {
    {"Landscape1080p", 1920, 1080, 0.5f, 1.0f,
     {1700, 20, 200, 100}, {20, 990, 1880, 80}, {660, 340, 600, 400}, {670, 350, 100, 50}},
    // Width and height ratios cancel in the log blend: the scale stays 1 and the canvas turns tall.
    {"Portrait1080x1920Balanced", 1080, 1920, 0.5f, 1.0f,
     {860, 20, 200, 100}, {20, 1830, 1040, 80}, {240, 760, 600, 400}, {250, 770, 100, 50}},
    {"Landscape4kMatchWidth", 3840, 2160, 0.0f, 2.0f,
     {3400, 40, 400, 200}, {40, 1980, 3760, 160}, {1320, 680, 1200, 800}, {1340, 700, 200, 100}},
    // Keeps the height: 607.5 units across, so the dialog nearly fills the width.
    {"PortraitMatchHeight", 1080, 1920, 1.0f, 1920.0f / 1080.0f,
     {688.89f, 35.56f, 355.56f, 177.78f}, {35.56f, 1760.0f, 1008.89f, 142.22f},
     {6.67f, 604.44f, 1066.67f, 711.11f}, {24.44f, 622.22f, 177.78f, 88.89f}},
    // Keeps the width: 3413.3 units tall.
    {"PortraitMatchWidth", 1080, 1920, 0.0f, 0.5625f,
     {956.25f, 11.25f, 112.5f, 56.25f}, {11.25f, 1869.375f, 1057.5f, 45.0f},
     {371.25f, 847.5f, 337.5f, 225.0f}, {376.875f, 853.125f, 56.25f, 28.125f}},
};

// UiTest already is a gtest fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class CanvasScaling : public test::UiTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The size is added to the span between the anchors: with equal anchors it is the element's
    // own size, with stretched ones the difference from the parent. Positions count y upwards,
    // unlike the pixel rects.
    RectTransform& Place(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 position, Vector2 size) {
        GameObject* go = rt.Make(name, parent);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchors(anchorMin, anchorMax);
        r->SetPivot(pivot);
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return *r;
    }
};

TEST_P(CanvasScaling, AnchoredRectsHoldOnEveryScreen) {
    const ScreenCase& c = GetParam();
    GameObject* canvas = MakeCanvas("Canvas", 0, c.match);
    // On 1920 × 1080 the right edge is at 1920 - 20 = 1900, so x is 1900 - 200 = 1700; the top is
    // 20 down.
    RectTransform& corner = Place(canvas, "Corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    // The anchors span the full width, so -40 leaves 1920 - 40 = 1880, centred with 20 on each
    // side. The top is at 1080 - 10 - 80 = 990 pixels.
    RectTransform& bar = Place(canvas, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80});
    // At match 1 in portrait the canvas is 607.5 units wide, leaving (607.5 - 600) / 2 = 3.75
    // units at the left, or 6.67 pixels.
    RectTransform& dialog = Place(canvas, "Dialog", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
    // Hangs from the dialog, not the canvas, so its expected place is the dialog's corner plus 10
    // units times the scale: 660 + 10 = 670 at scale 1.
    RectTransform& tab = Place(&dialog.gameObject(), "Tab", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50});

    // The screen size has to be set before Layout, which works out the scale and the rects read
    // below.
    ui.SetScreenSize(c.width, c.height);
    ui.Layout();

    const auto& cv = test::Get<engine::Canvas>(canvas);
    EXPECT_NEAR(cv.scaleFactor(), c.scale, 1e-4f);
    // Whatever the scale, the canvas itself covers the whole screen.
    EXPECT_TRUE(Near(test::Get<RectTransform>(canvas).pixelRect(),
                     {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
    EXPECT_TRUE(Near(corner.pixelRect(), c.corner));
    EXPECT_TRUE(Near(bar.pixelRect(), c.bottomBar));
    EXPECT_TRUE(Near(dialog.pixelRect(), c.dialog));
    EXPECT_TRUE(Near(tab.pixelRect(), c.dialogTab));
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return std::string(p.param.name); });

class Layout : public test::UiTest {};

TEST_F(Layout, CanvasUnitRectsHaveTheOriginAtTheLowerLeft) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Box", canvas, {100, 200, 300, 400});
    // Half the reference both ways, so the scale is 0.5 at any match setting.
    ui.SetScreenSize(960, 540);
    ui.Layout();
    EXPECT_TRUE(Near(test::Get<RectTransform>(go).rect(), {100, 200, 300, 400}));
    // The box's top is 200 + 400 = 600 units up, or 300 pixels, hence y = 540 - 300 measured from
    // the top.
    EXPECT_TRUE(Near(test::Get<RectTransform>(go).pixelRect(), {50, 540 - 300, 150, 200}));
}

TEST_F(Layout, ScaleShrinksTheSubtreeAboutThePivot) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* dialog = rt.Make("Dialog", canvas);
    auto* d = dialog->AddComponent<RectTransform>();
    d->SetSizeDelta({600, 400});  // centred, pivot in the middle
    dialog->transform().SetLocalScale({0.5f, 0.5f});
    GameObject* tab = rt.Make("Tab", dialog);
    auto* t = tab->AddComponent<RectTransform>();
    t->SetAnchors({0, 1}, {0, 1});
    t->SetPivot({0, 1});
    t->SetAnchoredPosition({10, -10});
    t->SetSizeDelta({100, 50});
    ui.Layout();
    // Half of 600 × 400 about the centre (960, 540) starts at 960 - 150 = 810 and 540 - 100 = 440.
    EXPECT_TRUE(Near(d->pixelRect(), {810, 440, 300, 200}));
    // The parent's scale halves the child's offset as well as its size: 810 + 5 = 815.
    EXPECT_TRUE(Near(t->pixelRect(), {815, 445, 50, 25}));
}

TEST_F(Layout, ObjectWithoutRectTransformFillsItsParent) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = MakeRect("Box", canvas, {100, 100, 400, 200});
    GameObject* plain = rt.Make("Plain", box);
    GameObject* leaf = MakeRect("Leaf", plain, {10, 10, 50, 50});
    ui.Layout();
    // Plain takes over the box's rect, so the leaf's offset of 10 counts from the box's corner at
    // 100.
    EXPECT_TRUE(Near(test::Get<RectTransform>(leaf).rect(), {110, 110, 50, 50}));
}

TEST_F(Layout, ShrinkingPastNothingIsAnEmptyRect) {
    // LayoutIn needs only the parent rect, so no canvas or layout pass is involved.
    RectTransform r;
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({-500, -50});
    const UiRect out = r.LayoutIn({0, 0, 400, 300});
    // 400 - 500 would be -100 and is held at 0, while the height is an ordinary 300 - 50.
    EXPECT_EQ(out.width, 0.0f);
    EXPECT_EQ(out.height, 250.0f);
}

TEST_F(Layout, BrokenNumbersNeitherCrashNorHit) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = MakeRect("Box", canvas, {0, 0, 100, 100});
    // Two separate faults are fed in: a NaN width on the box and a zero reference size on the
    // canvas. The hit test must find nothing, and vertices that reach the backend must be finite.
    test::Get<RectTransform>(box).SetSizeDelta({std::nanf(""), 100});
    test::Get<engine::Canvas>(canvas).SetReferenceResolution({0, 0});
    EXPECT_EQ(ui.Raycast(Px(50, 50)), nullptr);
    test::FakeBackend backend;
    ui.Draw(backend);
    for (const auto& d : backend.draws)
        for (const auto& v : d.vertices) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
}

}  // namespace
