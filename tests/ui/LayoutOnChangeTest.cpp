/*
 * Checks that the UI lays out again exactly once after something its layout reads has changed, and
 * not at all otherwise. The fixture's images carry a number in their red channel, so a drawn frame
 * reads back as a list of numbers that can be compared with an independent walk of the object
 * tree. The parameterised test draws a frame, applies one entry from a table of changes, draws
 * again, then compares the kept layout with one forced from scratch. An entry's setup has to run
 * before the first of those frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "support/CaseName.h"
#include "ui/UiFixture.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::UiRect;

// Sixty-fourths are exact in a float, so a tag survives the trip through a colour: Tag(6) stores
// 0.09375 and TagOf returns 6.
engine::Color Tag(int n) { return {static_cast<float>(n) / 64.0f, 0.0f, 0.0f, 1.0f}; }
// Adding 0.5 rounds to the nearest tag; the cast alone would cut 5.99 down to 5.
int TagOf(const engine::Color& c) { return static_cast<int>(c.r * 64.0f + 0.5f); }

// The UI's promise, found the slow way: enabled canvases that are not inside another, by
// sortingOrder (ties in the order they were enabled); inside each, depth first from the canvas
// object, parents before children and siblings in order (later siblings on top), every enabled
// graphic of an active object in component order.
std::vector<int> ReferenceOrder() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : Canvas::Enabled()) {
        if (!canvas->isActiveAndEnabled()) continue;
        bool nested = false;
        // Goes on up to the root, since an active canvas at any height makes this one nested. A
        // nested canvas is not a starting point because the walk from the outer one already passes
        // through it.
        for (GameObject* p = canvas->gameObject().Parent(); p; p = p->Parent())
            if (auto* outer = p->GetComponent<Canvas>(); outer && outer->isActiveAndEnabled()) nested = true;
        if (!nested) canvases.push_back(canvas);
    }
    // Low and Mid are both at order 0, and the stable sort leaves them as Canvas::Enabled() listed
    // them; a plain sort could swap them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    std::vector<int> tags;
    // Held in a std::function so that it can call itself. An inactive object ends the walk for its
    // whole subtree, while a disabled graphic loses just its own tag and its children are still
    // visited.
    std::function<void(const GameObject&)> visit = [&](const GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (const auto& c : go.components())
            if (auto* g = dynamic_cast<engine::Graphic*>(c.get()); g && g->isActiveAndEnabled()) tags.push_back(TagOf(g->color()));
        for (engine::Transform* child : go.transform().children()) visit(child->gameObject());
    };
    for (Canvas* canvas : canvases) visit(canvas->gameObject());
    return tags;
}

// Two canvases at order 0 (Low made first, Mid after) and one at order 5 made before both:
//   High(5) [H1(6)]     Low(0) [P(1) [P1(2)  P2(3) [P2a(4)]]  Q(5)]     Mid(0) [M1(7)]
class LayoutOnChangeTest : public test::UiTest, public ::testing::WithParamInterface<int> {
public:
    // High is made first yet draws last, and Low is made before Mid at the same order, so sorting
    // order and creation order cannot be mistaken for each other. World and Stone stand outside
    // the canvases.
    LayoutOnChangeTest() {
        high = MakeCanvas("High", 5);
        h1 = Rect(6, "H1", high, {1500, 100, 200, 200});
        low = MakeCanvas("Low", 0);
        p = Rect(1, "P", low, {100, 100, 800, 800});
        p1 = Rect(2, "P1", p, {10, 10, 300, 300});
        p2 = Rect(3, "P2", p, {350, 10, 300, 300});
        p2a = Rect(4, "P2a", p2, {20, 20, 100, 100});
        q = Rect(5, "Q", low, {1000, 100, 300, 300});
        mid = MakeCanvas("Mid", 0);
        m1 = Rect(7, "M1", mid, {1200, 600, 300, 300});
        world = rt.Make("World");
        stone = rt.Make("Stone", world);
    }

    GameObject* Rect(int tag, const std::string& name, GameObject* parent, UiRect rect) {
        GameObject* go = MakeRect(name, parent, rect);
        go->GetComponent<Image>()->SetColor(Tag(tag));
        return go;
    }

    // One frame, then the UI drawn as the renderer's overlay would.
    std::vector<int> Frame() {
        rt.Frames(1);
        backend.draws.clear();
        ui.Draw(backend);
        std::vector<int> tags;
        for (const auto& draw : backend.draws) tags.push_back(TagOf(draw.vertices.front().color));
        return tags;
    }

    // What the last layout made: every node's object, rects and alpha.
    struct Laid {
        // Values are copied out of the node list so that a snapshot can still be compared after a
        // later layout. The object pointer is compared but not followed, because the change may
        // have destroyed the object.
        const GameObject* object;
        float rect[4], pixels[4];
        float alpha;
        bool operator==(const Laid&) const = default;
    };
    std::vector<Laid> Nodes() const {
        std::vector<Laid> out;
        for (const engine::UiNode& n : ui.nodes())
            out.push_back({n.object,
                           {n.rect.x, n.rect.y, n.rect.width, n.rect.height},
                           {n.pixelRect.x, n.pixelRect.y, n.pixelRect.width, n.pixelRect.height},
                           n.alpha});
        return out;
    }

    using UiTest::rt;
    using UiTest::ui;
    using UiTest::MakeRect;
    test::FakeBackend backend;
    GameObject *high, *h1, *low, *p, *p1, *p2, *p2a, *q, *mid, *m1, *world, *stone;
};

// One row of the change table. The defaults let a row stop after apply; a row that needs a setup
// must also spell out shows, because the fields are filled in order.
struct Change {
    const char* name;
    std::function<void(LayoutOnChangeTest&)> apply;
    bool shows = true;  // changes the rects or the drawing
    // Runs before the first frame, to build what apply changes.
    std::function<void(LayoutOnChangeTest&)> setup = {};
};

const std::vector<Change>& UiChanges() {
    using T = LayoutOnChangeTest;
    auto rect = [](GameObject* go) -> RectTransform& { return test::Get<RectTransform>(go); };
    // Built on the first call and kept for the run. The lambdas outlive that call, so they capture
    // rect by copy.
    static const std::vector<Change> changes = {
        {"size", [=](T& t) { rect(t.p2).SetSizeDelta({250, 120}); }},
        {"anchors", [=](T& t) { rect(t.p1).SetAnchors({0.5f, 0.5f}, {1, 1}); }},
        {"offset", [=](T& t) { rect(t.q).SetAnchoredPosition({900, 50}); }},
        {"pivot", [=](T& t) { rect(t.p2a).SetPivot({1, 1}); }},
        {"stretched to the parent", [=](T& t) { rect(t.p2a).StretchToParent(); }},
        {"window size", [](T& t) { t.backend.width = 1280, t.backend.height = 720; }},
        {"reserved edges", [](T& t) { t.ui.SetReservedEdges(0, 90); }},
        {"child deactivated", [](T& t) { t.p2->SetActive(false); }},
        {"root of a canvas deactivated", [](T& t) { t.low->SetActive(false); }},
        {"empty object deactivated", [](T& t) { t.q->transform().GetChild(0)->gameObject().SetActive(false); }, true,
         [](T& t) { t.MakeRect("Empty", t.q, {5, 5, 50, 50}, false); }},
        {"image disabled", [](T& t) { t.p1->GetComponent<Image>()->SetEnabled(false); }},
        {"image destroyed", [](T& t) { engine::Object::Destroy(t.q->GetComponent<Image>()); }},
        {"object destroyed", [](T& t) { engine::Object::Destroy(t.p2); }},
        {"object made", [](T& t) { t.Rect(8, "New", t.p2, {5, 5, 50, 50}); }},
        {"reparented within the canvas", [](T& t) { t.p2a->transform().SetParent(&t.q->transform(), false); }},
        {"reparented to another canvas", [](T& t) { t.p1->transform().SetParent(&t.m1->transform(), false); }},
        {"moved among its siblings", [](T& t) { t.p2->transform().SetSiblingIndex(0); }},
        {"scaled", [](T& t) { t.p->transform().SetLocalScale({0.5f, 0.5f}); }},
        {"group alpha", [](T& t) { t.p->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f); }},
        {"group alpha changed", [](T& t) { t.p->GetComponent<engine::CanvasGroup>()->SetAlpha(0.25f); }, true,
         [](T& t) { t.p->AddComponent<engine::CanvasGroup>(); }},
        {"canvas order", [](T& t) { test::Get<Canvas>(t.high).SetSortingOrder(-1); }},
        {"canvas disabled", [](T& t) { test::Get<Canvas>(t.mid).SetEnabled(false); }},
        {"canvas nested", [](T& t) { t.p2->AddComponent<Canvas>(); }, false},
        {"canvas resolution", [](T& t) { test::Get<Canvas>(t.low).SetReferenceResolution({1280, 720}); }},
        {"rect added to a laid-out object",
         [](T& t) { t.q->transform().GetChild(0)->gameObject().AddComponent<RectTransform>(); }, true,
         [](T& t) { t.rt.Make("Bare", t.q)->AddComponent<Image>()->SetColor(Tag(9)); }},
        {"a change in the middle of a frame", [](T& t) {
             t.world->AddComponent<test::PointerProbe>();
             t.rt.Frames(1);
             t.p2->SetActive(false);
         }},
        {"a scene switch", [](T& t) {
             // The red values are 11/64 and 12/64, so the new scene's images read back as tags 11
             // and 12. From here on the test goes by the canvases now enabled, not by the
             // fixture's object pointers.
             const auto doc = engine::Json::parse(R"({"objects": [
                 {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
                     {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
                                                  {"type": "Image", "color": [0.171875, 0, 0, 1]}]},
                     {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [400, 0]},
                                                  {"type": "Image", "color": [0.1875, 0, 0, 1]}]}]}
             ]})");
             // A failed ASSERT returns from this lambda alone; the test that called it carries on.
             ASSERT_TRUE(t.rt->LoadSceneFromJson(doc, "next"));
         }},
    };
    return changes;
}

TEST_F(LayoutOnChangeTest, FixtureDrawsInTheOrderOfTheTreeWalk) {
    // Written out by hand to pin the reference walk itself: Low's tree, then Mid's, then High,
    // which has the larger sorting order.
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2, 3, 4, 5, 7, 6}));
    EXPECT_EQ(Frame(), ReferenceOrder());
}

// After a change, the next frame lays out once, and what it made is what a layout from scratch
// makes; the graphics draw in the order of the tree walk.
TEST_P(LayoutOnChangeTest, AChangeIsLaidOutOnTheNextFrame) {
    const Change& change = UiChanges()[static_cast<size_t>(GetParam())];
    if (change.setup) change.setup(*this);
    const std::vector<int> drawnBefore = Frame();
    const std::vector<Laid> before = Nodes();
    const int layouts = ui.layoutCount();
    change.apply(*this);
    // Read again after apply, because a change may run a frame of its own, as the mid-frame case
    // does, and a layout made there must not count towards the one expected next.
    const int applied = ui.layoutCount();
    const std::vector<int> drawn = Frame();
    EXPECT_EQ(ui.layoutCount(), applied + 1) << "one layout on the frame after the change";
    EXPECT_GT(ui.layoutCount(), layouts);
    // The reference is walked after the change. With P2 moved to the front of its siblings, for
    // example, both sides should read 1, 3, 4, 2, 5, 7, 6.
    EXPECT_EQ(drawn, ReferenceOrder());

    const std::vector<Laid> laid = Nodes();
    // Guards against a row that changes nothing and so would pass trivially. Nesting a canvas on
    // P2 is exempt, as it needs a layout but leaves the same picture.
    if (change.shows) {
        EXPECT_TRUE(laid != before || drawn != drawnBefore) << "the change shows";
    }
    // Marks the layout stale and rebuilds it, which adds one to the count.
    engine::UiSystem::Invalidate();
    ui.Layout();
    EXPECT_EQ(laid, Nodes()) << "the kept layout is the one a fresh layout makes";

    // And then it stays put.
    Frame();
    // One layout for the change and one forced above make two, so the frame just drawn added none.
    EXPECT_EQ(ui.layoutCount(), applied + 2);
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutOnChangeTest, ::testing::Range(0, static_cast<int>(UiChanges().size())),
                         [](const ::testing::TestParamInfo<int>& tested) {
                             return test::CaseName(UiChanges()[static_cast<size_t>(tested.param)].name);
                         });

// Frames where nothing the layout reads changed do no layout, whatever else goes on: the world
// moving and changing, pointers over the UI, texts, colours and fills.
TEST_F(LayoutOnChangeTest, UnchangedFramesDoNoLayout) {
    auto* label = rt.Make("Label", q)->AddComponent<engine::Text>();
    label->SetText("0");
    Frame();
    // Taken after a first frame, so the layout that the new label calls for is already counted.
    const int layouts = ui.layoutCount();
    auto& size = test::Get<RectTransform>(p1);
    for (int i = 0; i < 5; ++i) {
        world->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
        world->transform().SetLocalScale({1.0f + static_cast<float>(i), 1});
        stone->SetActive(i % 2 == 0);
        GameObject* spark = rt.Make("Spark", world);
        spark->transform().SetParent(nullptr);
        engine::Object::Destroy(spark);
        world->transform().SetAsLastSibling();
        // The first pass sets the "0" already there and the later ones set new strings, so both an
        // equal and a changed text are covered.
        label->SetText(std::to_string(i));
        p1->GetComponent<Image>()->SetColor(Tag(i + 1));
        p2->GetComponent<Image>()->SetFillAmount(0.5f);
        size.SetSizeDelta(size.sizeDelta());  // the same value again
        Move(0, Px(200, 200));
        Frame();
    }
    EXPECT_EQ(ui.layoutCount(), layouts);
}

}  // namespace
