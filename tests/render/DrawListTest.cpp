/*
 * Checks that the renderer's running list of sprites stays in step with the object tree. Each case
 * starts from the same small scene, draws it once, then applies changes one at a time and draws a
 * frame after each. The drawn order is read from the tints of the recorded quads and compared with
 * an order worked out from scratch by walking the tree. The cases cover enabling, moving,
 * creating, destroying, keeping objects and switching scenes, some of them from inside a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "render/RenderTestSupport.h"
#include "support/CaseName.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::SortingLayer;
using engine::SpriteRenderer;

// Each sprite's tint names it, so the order of the recorded quads is the draw order.
Color Tag(int n) { return {static_cast<float>(n) / 64.0f, 0.0f, 0.0f, 1.0f}; }
// Adding 0.5 rounds to the nearest number, so a tiny loss in the colour cannot turn a tag into the
// one below. Tags must stay below 64 to keep red under 1.
int TagOf(const Color& c) { return static_cast<int>(c.r * 64.0f + 0.5f); }

// Does something to the tree from inside a frame update, once.
class MidFrame : public engine::Behaviour {
    ENGINE_TYPE(MidFrame, engine::Behaviour)
public:
    std::function<void()> action;

private:
    void Update() override {
        if (!action) return;
        // The action is taken out and the member emptied before the call, because a moved-from
        // std::function has no specified content. Later frames then find nothing to run, even if
        // the action itself changes the tree.
        auto run = std::move(action);
        action = {};
        run();
    }
};

ENGINE_REGISTER(MidFrame) {}

// The order the renderer promises, found the slow way it used to be: walk the active scene and
// then the kept one depth first (parents before children, siblings and components in order),
// take every enabled sprite on an active object, and sort by sorting layer, order in layer,
// depth (further first), then that walk's order.
std::vector<int> ReferenceOrder(engine::Runtime& runtime) {
    struct Entry {
        int layer, order;
        float z;
        // Number of entries collected before this one, which is its place in the walk.
        size_t walk;
        int tag;
    };
    std::vector<Entry> entries;
    std::function<void(GameObject&)> visit = [&](GameObject& go) {
        // Returning here skips the whole subtree, since children of an inactive object are not
        // active in the hierarchy either.
        if (!go.activeInHierarchy()) return;
        for (const auto& c : go.components())
            if (auto* r = dynamic_cast<SpriteRenderer*>(c.get()); r && r->isActiveAndEnabled() && r->sprite())
                entries.push_back({r->sortingLayer.value, r->sortingOrder, go.transform().World().z, entries.size(),
                                   TagOf(r->color())});
        for (engine::Transform* child : go.transform().children()) visit(child->gameObject());
    };
    for (const auto& root : runtime.activeScene().roots()) visit(*root);
    // Walked second, so kept sprites come after those of the active scene when all else ties.
    for (const auto& root : runtime.keptScene().roots()) visit(*root);
    // std::sort does not keep the order of equal elements. Comparing the walk position last means
    // no two entries are equal, so the result is fully determined.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.walk < b.walk;
    });
    std::vector<int> tags;
    for (const Entry& e : entries) tags.push_back(e.tag);
    return tags;
}

// A small scene where most sprites tie on layer, order and depth, so the hierarchy decides:
//   A(1)  [A1(2)  A2(3) [A2a(4)  A2b(5, Background)]]   B(6, 7: two sprites)   C(8, z 1)   D(9)
// and, kept across loads, the camera and K(10).
class DrawListTest : public ::testing::TestWithParam<int> {
public:
    DrawListTest() : renderer(backend) {
        rt->AddSystem(&renderer);
        // Kept across loads because the scene switch case would otherwise lose its camera and draw
        // nothing.
        engine::Object::DontDestroyOnLoad(&test::MakeCamera(rt, 5)->gameObject());
        sprite = test::MakeSprite(test::SvgRect(100, 100));
        a = Add(1, nullptr);
        a1 = Add(2, a);
        a2 = Add(3, a);
        a2a = Add(4, a2);
        a2b = Add(5, a2);
        a2b->GetComponent<SpriteRenderer>()->sortingLayer.value = SortingLayer::kBackground;
        b = Add(6, nullptr);
        AddRenderer(b, 7);
        c = Add(8, nullptr, 1.0f);
        d = Add(9, nullptr);
        k = Add(10, nullptr);
        engine::Object::DontDestroyOnLoad(k);
    }

    // Tags map to x from -4 to 3, for example 7 to 3 and 8 back to -4, well inside the view's half
    // width of 8.9. A child's position is set again once it has its parent, so that it stands at
    // its own x and is not shifted by the parent's.
    GameObject* Add(int tag, GameObject* parent, float z = 0.0f) {
        // Spread over the view (17.8 x 10 units) so that nothing is culled.
        const float x = static_cast<float>(tag % 8) - 4.0f;
        SpriteRenderer* r = test::AddSprite(rt, "S" + std::to_string(tag), sprite.get(), {x, 0.0f, z}, Tag(tag), parent);
        if (parent) r->transform().SetPosition({x, 0.0f, z});
        return &r->gameObject();
    }

    // Gives an object a further sprite, so that the order of components within one object is
    // tested too.
    SpriteRenderer* AddRenderer(GameObject* go, int tag) {
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite.get());
        r->SetColor(Tag(tag));
        return r;
    }

    // Runs a whole frame, including Update, so deferred destruction and MidFrame actions take
    // effect in here.
    std::vector<int> DrawnTags() {
        rt.Frames(1);
        std::vector<int> tags;
        for (const Color& color : backend.QuadColors()) tags.push_back(TagOf(color));
        return tags;
    }

    // Members are built in this order, and the renderer's constructor takes the backend, so the
    // backend must be declared first.
    test::TestRuntime rt;
    test::RecordingBackend backend;
    engine::Renderer2D renderer;
    std::unique_ptr<engine::Sprite> sprite;
    // Plain pointers that are not cleared when an object goes away. A later step of a case must
    // not use something an earlier step destroyed.
    GameObject *a, *a1, *a2, *a2a, *a2b, *b, *c, *d, *k;
};

struct Case {
    const char* name;
    // Each step runs, then a frame is drawn and compared with the reference walk.
    std::vector<std::function<void(DrawListTest&)>> steps;
};

// The list is a static inside a function, so it is built on first use, whether that comes from the
// test registration below or from a running test.
const std::vector<Case>& Cases() {
    using T = DrawListTest;
    static const std::vector<Case> cases = {
        {"as built", {[](T&) {}}},
        {"a renderer disabled, then enabled again",
         {[](T& t) { t.a1->GetComponent<SpriteRenderer>()->SetEnabled(false); },
          [](T& t) { t.a1->GetComponent<SpriteRenderer>()->SetEnabled(true); }}},
        {"a parent deactivated, then activated again",
         {[](T& t) { t.a2->SetActive(false); }, [](T& t) { t.a2->SetActive(true); }}},
        {"a root deactivated and activated within one frame",
         {[](T& t) {
             // No frame is drawn between the two calls, so the list has to cope with a removal and
             // a return that it never saw drawn.
             t.a->SetActive(false);
             t.a->SetActive(true);
         }}},
        {"reparented under a later root", {[](T& t) { t.a2a->transform().SetParent(&t.b->transform()); }}},
        {"reparented to the root, then back", {[](T& t) { t.a1->transform().SetParent(nullptr); },
                                              [](T& t) { t.a1->transform().SetParent(&t.a->transform()); }}},
        {"moved among its siblings", {[](T& t) { t.a2->transform().SetSiblingIndex(0); },
                                      [](T& t) { t.a2b->transform().SetSiblingIndex(0); }}},
        {"a root moved first, then last", {[](T& t) { t.d->transform().SetSiblingIndex(0); },
                                           [](T& t) { t.d->transform().SetAsLastSibling(); }}},
        {"disabled, moved while off, enabled again",
         {[](T& t) { t.a2a->GetComponent<SpriteRenderer>()->SetEnabled(false); },
          [](T& t) { t.a2->transform().SetSiblingIndex(0); },
          [](T& t) { t.a2a->GetComponent<SpriteRenderer>()->SetEnabled(true); }}},
        {"a renderer added to an object that has one", {[](T& t) { t.AddRenderer(t.a1, 11); }}},
        {"a renderer destroyed, then an object", {[](T& t) { engine::Object::Destroy(t.b->GetComponent<SpriteRenderer>()); },
                                                  [](T& t) { engine::Object::Destroy(t.a2); }}},
        {"an object destroyed at once in the middle of a frame",
         {[](T& t) {
             // Only sets the change up. It happens during the Update of the next frame, before
             // that frame's sprites are drawn.
             t.d->AddComponent<MidFrame>()->action = [&t] { engine::Object::DestroyImmediate(t.a2); };
         }}},
        {"an object made in the middle of a frame",
         {[](T& t) {
             t.d->AddComponent<MidFrame>()->action = [&t] { t.Add(12, t.a); };
         }}},
        {"an object kept across loads", {[](T& t) { engine::Object::DontDestroyOnLoad(t.b); }}},
        {"the order in layer changed", {[](T& t) { t.c->GetComponent<SpriteRenderer>()->sortingOrder = -1; }}},
        {"a scene switch",
         {[](T& t) {
             // The red values are 13/64, 14/64 and 15/64, so the new sprites read back as tags 13
             // to 15. N2 is 15 and its child N3 is 14, so the parent-first order differs from the
             // numeric one.
             const auto doc = engine::Json::parse(R"({"objects": [
                 {"name": "N1", "position": [-2, 1, 0], "components": [
                     {"type": "SpriteRenderer", "sprite": "sprites/terrain/crate.svg", "color": [0.203125, 0, 0, 1]}]},
                 {"name": "N2", "position": [2, 1, 0], "children": [
                     {"name": "N3", "position": [0, -3, 0], "components": [
                         {"type": "SpriteRenderer", "sprite": "sprites/terrain/crate.svg", "color": [0.21875, 0, 0, 1]}]}],
                  "components": [
                     {"type": "SpriteRenderer", "sprite": "sprites/terrain/crate.svg", "color": [0.234375, 0, 0, 1]}]}
             ]})");
             // A failed ASSERT returns from this lambda only; the test body goes on to draw and
             // compare.
             ASSERT_TRUE(t.rt->LoadSceneFromJson(doc, "next"));
         }}},
    };
    return cases;
}

// In the starting order 5 leads because it is on the Background layer, and 8 follows because it
// lies further away at z 1. The others tie and appear in tree order, with 10 last because it is in
// the kept scene.
TEST_P(DrawListTest, ListedRenderersDrawInTheOrderOfTheTreeWalk) {
    const Case& change = Cases()[static_cast<size_t>(GetParam())];
    // Drawn once as built first, so that every step changes a list already in use.
    ASSERT_EQ(DrawnTags(), (std::vector<int>{5, 8, 1, 2, 3, 4, 6, 7, 9, 10}));
    int step = 0;
    for (const auto& run : change.steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        run(*this);
        // The frame must come before the reference walk. Some changes only happen during it, and a
        // walk taken earlier would describe the old tree.
        const std::vector<int> drawn = DrawnTags();
        const std::vector<int> expected = ReferenceOrder(*rt);
        EXPECT_EQ(drawn, expected);
        // Also compares the size of the list, which exposes entries that linger in it without
        // being drawn.
        EXPECT_EQ(engine::Renderer2D::listedRenderers(), static_cast<int>(expected.size()));
    }
}

// Range leaves out its end value, so the parameters are exactly the valid indices into the cases.
INSTANTIATE_TEST_SUITE_P(Changes, DrawListTest, ::testing::Range(0, static_cast<int>(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& tested) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, while the case names contain spaces and commas.
                             return test::CaseName(Cases()[static_cast<size_t>(tested.param)].name);
                         });

}  // namespace
