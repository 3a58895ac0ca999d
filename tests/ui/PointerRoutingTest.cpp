/*
 * Sends pointer presses, moves and releases at chosen points and checks which object hears of
 * them. Probes write each event they receive into a shared journal as name, kind and pointer id,
 * and taking the journal also empties it, so each check sees just the events since the last one.
 * The tests cover which graphic is hit, how an event climbs from it to a handler, and how a press
 * ends when the pointer leaves, the object goes inactive or is destroyed, or input is blocked.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "UiFixture.h"
#include "engine/ui/Button.h"

using engine::GameObject;
using engine::UiRect;
using test::PointerProbe;

namespace {

using Journal = std::vector<std::string>;

// A full-screen touch panel with a button over its lower-left corner.
class ButtonOverPanel : public test::UiTest {
protected:
    // The panel starts at the canvas origin, so the button covers the same 100–300 by 100–200 area
    // whether it is the panel's child or its later sibling. The tests can then use the same points
    // for both layouts.
    void Build(bool buttonInsidePanel) {
        canvas = MakeCanvas("Canvas");
        panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
        AddProbe<PointerProbe>(panel);
        button = MakeRect("Button", buttonInsidePanel ? panel : canvas, {100, 100, 200, 100});
        auto* b = button->AddComponent<engine::Button>();
        // Counts on the fixture, so the fixture must outlive the button's listener.
        b->onClick.AddListener([this] { ++clicks; });
    }
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    int clicks = 0;
};

class ButtonOverPanelLayouts : public ButtonOverPanel, public ::testing::WithParamInterface<bool> {};

// The child layout is the harder one: the panel is then an ancestor of the button, and the press
// must stop at the button instead of bubbling on. The second press, outside the button, shows that
// the panel does listen.
TEST_P(ButtonOverPanelLayouts, PressOnButtonNeverReachesPanel) {
    Build(GetParam());
    Down(0, Px(150, 150));
    EXPECT_TRUE(test::Get<engine::Button>(button).isPressed());
    Up(0, Px(150, 150));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});

    Down(0, Px(1000, 600));
    Up(0, Px(1000, 600));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Panel:Down(0)", "Panel:Up(0)", "Panel:Click(0)"}));
}

TEST_P(ButtonOverPanelLayouts, DisabledButtonStillShieldsPanel) {
    Build(GetParam());
    // Switching interaction off stops the click but not the hit, so the press is swallowed and
    // does not fall through to the panel.
    test::Get<engine::Button>(button).SetInteractable(false);
    Down(0, Px(150, 150));
    Up(0, Px(150, 150));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});
}

INSTANTIATE_TEST_SUITE_P(SiblingOrChild, ButtonOverPanelLayouts, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "ButtonChildOfPanel" : "ButtonSiblingAbovePanel"; });

// What gets the press at one point when something over the panel is switched off in some way.
struct FallThroughCase {
    const char* name;
    // Runs once the panel and the cover both exist, just before the press.
    std::function<void(GameObject& cover)> act;
    // Name of the object expected to hear the down, or null when nobody should.
    const char* receiver;
};
// Found by GoogleTest when it prints a parameter; without it a failure would show the struct as
// raw bytes.
void PrintTo(const FallThroughCase& c, std::ostream* os) { *os << c.name; }


class FallThrough : public test::UiTest, public ::testing::WithParamInterface<FallThroughCase> {};

TEST_P(FallThrough, PressGoesToTopMostLiveTarget) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    GameObject* cover = MakeRect("Cover", canvas, {500, 500, 400, 400});
    AddProbe<PointerProbe>(cover);
    GetParam().act(*cover);
    // The point is the middle of the cover, which spans 500 to 900 both ways, and the panel lies
    // beneath it, so either could answer.
    Down(3, Px(700, 700));
    const Journal journal = PointerProbe::TakeJournal();
    // Has to come before the comparison below, since building a std::string from a null pointer is
    // undefined.
    if (!GetParam().receiver) {
        EXPECT_EQ(journal, Journal{});
        return;
    }
    // An ASSERT, because reading journal[0] needs an entry to be there.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], std::string(GetParam().receiver) + ":Down(3)");
}

const FallThroughCase kFallThroughCases[] = {
    {"CoverLive", [](GameObject&) {}, "Cover"},
    {"CoverInactive", [](GameObject& c) { c.SetActive(false); }, "Panel"},
    {"CoverImageDisabled", [](GameObject& c) { test::Get<engine::Image>(&c).SetEnabled(false); }, "Panel"},
    {"CoverNotRaycastTarget", [](GameObject& c) { test::Get<engine::Image>(&c).raycastTarget = false; }, "Panel"},
    // A transparent image is still a touch target: invisible panels rely on it.
    {"CoverTransparent", [](GameObject& c) { test::Get<engine::Image>(&c).SetColor({1, 1, 1, 0}); }, "Cover"},
    // The handler is off, but the live image still takes the hit: nothing gets the down.
    {"CoverHandlerDisabled", [](GameObject& c) { test::Get<PointerProbe>(&c).SetEnabled(false); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, FallThrough, ::testing::ValuesIn(kFallThroughCases),
                         [](const auto& p) { return std::string(p.param.name); });

class Routing : public test::UiTest {};

TEST_F(Routing, InactivePanelGetsNothing) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    panel->SetActive(false);
    Down(0, Px(700, 700));
    Up(0, Px(700, 700));
    // Now the other way round: the panel's own flag is on but its canvas is off, which must
    // silence it just the same.
    canvas->SetActive(false);
    panel->SetActive(true);
    Down(0, Px(700, 700));
    Up(0, Px(700, 700));
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});
    EXPECT_EQ(ui.pressCount(), 0);
}

TEST_F(Routing, TwoFingersOnOnePanelAreTwoPointers) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    Down(0, Px(100, 100));
    Down(1, Px(1800, 100));
    Up(0, Px(100, 100));
    // Releasing pointer 0 must leave pointer 1's press alone, though both are on the same panel.
    EXPECT_TRUE(ui.IsPressed(1));
    Up(1, Px(1800, 100));
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Panel:Down(0)", "Panel:Down(1)", "Panel:Up(0)", "Panel:Click(0)",
                                                    "Panel:Up(1)", "Panel:Click(1)"}));
}

TEST_F(Routing, DragOffKeepsTheUpButLosesTheClick) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* left = MakeRect("Left", canvas, {0, 0, 960, 1080});
    AddProbe<PointerProbe>(left);
    GameObject* right = MakeRect("Right", canvas, {960, 0, 960, 1080});
    AddProbe<PointerProbe>(right);

    // The up goes to the object that took the down, wherever the pointer is by then. Right lies
    // under the release at x 1500 but hears nothing, and Left gets no click because the release
    // was not over it.
    Down(0, Px(100, 500));
    Move(0, Px(1500, 500));
    Up(0, Px(1500, 500));
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Left:Down(0)", "Left:Up(0)"}));

    // Off and back on again before the release: still a click.
    Down(0, Px(100, 500));
    Move(0, Px(1500, 500));
    Move(0, Px(200, 500));
    Up(0, Px(200, 500));
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Left:Down(0)", "Left:Up(0)", "Left:Click(0)"}));
}

TEST_F(Routing, ButtonDraggedOffShowsReleasedAndDoesNotClick) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Button", canvas, {100, 100, 200, 100});
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Down(0, Px(150, 150));
    Move(0, Px(1000, 1000));
    // Leaving the button does not release it; it stays pressed until the pointer goes up, and that
    // release is not a click.
    EXPECT_TRUE(button->isPressed());
    Up(0, Px(1000, 1000));
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, 0);
}

TEST_F(Routing, DeactivatedWhilePressedGetsNoUp) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    Down(0, Px(500, 500));
    panel->SetActive(false);
    // A whole frame passes with the panel off, unlike in the two tests that follow, where the
    // release comes while the object is still inactive.
    rt.Frames(1);
    // Back on before the release: the press was still lost with the deactivation.
    panel->SetActive(true);
    Up(0, Px(500, 500));
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{"Panel:Down(0)"});

    // The next press works as usual.
    Down(0, Px(500, 500));
    Up(0, Px(500, 500));
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Panel:Down(0)", "Panel:Up(0)", "Panel:Click(0)"}));
}

TEST_F(Routing, ParentDeactivatedWhilePressedGetsNoUp) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* group = MakeRect("Group", canvas, {0, 0, 1920, 1080}, false);
    GameObject* panel = MakeRect("Panel", group, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    Down(0, Px(500, 500));
    // The panel's own flag stays on; losing its parent is enough to lose the press.
    group->SetActive(false);
    Up(0, Px(500, 500));
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{"Panel:Down(0)"});
}

TEST_F(Routing, ButtonDeactivatedWhilePressedNeitherClicksNorStaysPressed) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Button", canvas, {100, 100, 200, 100});
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Down(0, Px(150, 150));
    go->SetActive(false);
    Up(0, Px(150, 150));
    // Switched back on before the checks, so they also show that the pressed state does not return
    // with the object.
    go->SetActive(true);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPressed());
}

// Panel (all three handlers) > Middle (clicks only) > Leaf (an image, no handlers).
TEST_F(Routing, EachKindBubblesToTheNearestHandler) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    // Rects are relative to the parent, so Leaf covers 200 to 400 both ways and the press at 250
    // lands on it.
    GameObject* middle = MakeRect("Middle", panel, {100, 100, 800, 800});
    middle->AddComponent<test::ClickOnlyProbe>();
    GameObject* leaf = MakeRect("Leaf", middle, {100, 100, 200, 200});

    Down(0, Px(250, 250));  // on Leaf
    // The event names the graphic that was hit, not the object whose handler is running.
    EXPECT_EQ(test::Get<PointerProbe>(panel).lastEvent.hitObject, leaf);
    Up(0, Px(250, 250));
    // Each kind looks for its own handler on the way up: the click stops at Middle, while down and
    // up pass it by and reach Panel.
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Panel:Down(0)", "Panel:Up(0)", "Middle:Click(0)"}));
}

TEST_F(Routing, BubblingStopsAtTheCanvasRoot) {
    GameObject* holder = rt.Make("Holder");
    AddProbe<PointerProbe>(holder);
    GameObject* canvas = MakeCanvas("Canvas");
    // The holder becomes an ancestor of the hit leaf but lies outside the canvas, so its probe
    // must stay silent.
    canvas->transform().SetParent(&holder->transform());
    MakeRect("Leaf", canvas, {0, 0, 500, 500});
    Down(0, Px(100, 100));
    Up(0, Px(100, 100));
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});
}

TEST_F(Routing, HigherSortingOrderWinsThenLaterSiblings) {
    // Made first but sorted above: creation order must not decide.
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* a = MakeRect("TopPanel", top, {0, 0, 1000, 1000});
    AddProbe<PointerProbe>(a);
    GameObject* bottom = MakeCanvas("Bottom", 0);
    GameObject* b1 = MakeRect("BottomFirst", bottom, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(b1);
    GameObject* b2 = MakeRect("BottomSecond", bottom, {900, 0, 1020, 1080});
    AddProbe<PointerProbe>(b2);

    // TopPanel ends at 1000 both ways and BottomSecond starts at x 900, so the three points are
    // covered by three, two and one panels in turn.
    Down(0, Px(950, 500));   // all three overlap here
    Down(1, Px(1500, 500));  // both bottom ones
    Down(2, Px(800, 1050));  // bottom first only
    EXPECT_EQ(PointerProbe::TakeJournal(),
              (Journal{"TopPanel:Down(0)", "BottomSecond:Down(1)", "BottomFirst:Down(2)"}));
    EXPECT_EQ(ui.Raycast(Px(950, 500)), a);

    // Drops Top below Bottom's order of 0. The later sibling b2 then wins over b1.
    test::Get<engine::Canvas>(top).SetSortingOrder(-1);
    EXPECT_EQ(ui.Raycast(Px(950, 500)), b2);
}

TEST_F(Routing, EventDataCarriesPixelsAndCanvasUnits) {
    ui.SetScreenSize(960, 540);  // half the reference: one canvas unit is half a pixel
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    auto* probe = AddProbe<PointerProbe>(panel);
    Down(7, {100, 40});
    EXPECT_EQ(probe->lastEvent.pointerId, 7);
    EXPECT_EQ(probe->lastEvent.position, engine::Vector2(100, 40));
    // Pixels count down from the top and canvas units up from the bottom, at two units per pixel:
    // x is 100 * 2 = 200 and y is (540 - 40) * 2 = 1000.
    EXPECT_EQ(probe->lastEvent.canvasPosition, engine::Vector2(200, 1000));
}

TEST_F(Routing, BlockedInputIgnoresPointersAndReleasesHeldOnes) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0, 1920, 1080});
    AddProbe<PointerProbe>(panel);
    Down(0, Px(500, 500));
    ui.SetInputBlocked(true);
    // Blocking ends the held press at once with an up and no click, so the real release below
    // finds nothing to end.
    EXPECT_EQ(PointerProbe::TakeJournal(), (Journal{"Panel:Down(0)", "Panel:Up(0)"}));
    Up(0, Px(500, 500));
    Down(1, Px(500, 500));
    Up(1, Px(500, 500));
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{});
    ui.SetInputBlocked(false);
    Down(2, Px(500, 500));
    EXPECT_EQ(PointerProbe::TakeJournal(), Journal{"Panel:Down(2)"});
}

TEST_F(Routing, HandlerDestroyingItsObjectDuringDownIsSafe) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Button", canvas, {0, 0, 500, 500});
    auto* button = go->AddComponent<engine::Button>();
    // The click fires during the Up, so the object is destroyed while its own button is still
    // calling listeners. Neither go nor button may be used after that.
    button->onClick.AddListener([go] { engine::Object::DestroyImmediate(go); });
    Down(0, Px(100, 100));
    Up(0, Px(100, 100));
    rt.Frames(1);
    EXPECT_EQ(ui.Raycast(Px(100, 100)), nullptr);
    EXPECT_EQ(ui.pressCount(), 0);
}

}  // namespace
