/*
 * Checks the order and number of things drawn in a frame, then the loading of renderer fields from
 * scene data. The drawing tests share a fixture whose backend records quads, triangles and draw
 * calls; tints serve as name tags, so the recorded colours show the order. Overlays are callbacks
 * run after the world, and the tests look at their order, at removal and at what happens when one
 * throws. The loading tests build scenes from JSON text, with valid and invalid values.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "render/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::SortingLayer;
using engine::SpriteRenderer;

// Each sprite's tint names it, so the order of the recorded quads is the draw order.
Color Tag(int n) { return {static_cast<float>(n) / 32.0f, 0.0f, 0.0f, 1.0f}; }
// Rounds to the nearest tag. Tags must stay below 32 so that red does not reach 1.
int TagOf(const Color& c) { return static_cast<int>(c.r * 32.0f + 0.5f); }

class DrawOrderTest : public ::testing::Test {
protected:
    DrawOrderTest() : renderer(backend) {
        rt->AddSystem(&renderer);
        test::MakeCamera(rt, 5);
        sprite = test::MakeSprite(test::SvgRect(100, 100));
    }

    // Sprites share one texture and, unless moved, one spot, so only the layer, order, depth and
    // place in the tree can decide the order.
    SpriteRenderer* Add(int tag, int layer, int order, float z = 0.0f, engine::GameObject* parent = nullptr) {
        SpriteRenderer* r = test::AddSprite(rt, "S" + std::to_string(tag), sprite.get(), {0, 0, z}, Tag(tag), parent);
        r->sortingLayer.value = layer;
        r->sortingOrder = order;
        return r;
    }

    // Runs one frame and reads the tags back from its quads, in drawing order.
    std::vector<int> DrawnTags() {
        rt.Frames(1);
        std::vector<int> tags;
        for (const Color& c : backend.QuadColors()) tags.push_back(TagOf(c));
        return tags;
    }

    test::TestRuntime rt;
    test::RecordingBackend backend;
    engine::Renderer2D renderer;
    std::unique_ptr<engine::Sprite> sprite;
};

// The expected list reads layer by layer. Background has 2 and 6; Default has 5 (order -3), then 4
// (further away), 3 and the kept 9; Foreground has 1 and its child 7. Sprite 8 comes last in spite
// of its order of -100, because the layer is compared first.
TEST_F(DrawOrderTest, SortsByLayerThenOrderThenDepthThenHierarchy) {
    SpriteRenderer* front = Add(1, SortingLayer::kForeground, 0);
    Add(2, SortingLayer::kBackground, 5);
    Add(3, SortingLayer::kDefault, 0, 0.0f);
    Add(4, SortingLayer::kDefault, 0, 2.0f);  // further from the camera: before 3
    Add(5, SortingLayer::kDefault, -3);
    Add(6, SortingLayer::kBackground, 5);    // ties with 2: hierarchy order
    Add(7, SortingLayer::kForeground, 0, 0.0f, &front->gameObject());  // a child comes after its parent
    Add(8, 5, -100);                          // a numbered layer past Foreground
    SpriteRenderer* kept = Add(9, SortingLayer::kDefault, 0);
    engine::Object::DontDestroyOnLoad(&kept->gameObject());  // the kept scene is drawn too, after ties

    EXPECT_EQ(DrawnTags(), (std::vector<int>{2, 6, 5, 4, 3, 9, 1, 7, 8}));
}

TEST_F(DrawOrderTest, RuntimeChangesReorderAndSkipHiddenRenderers) {
    SpriteRenderer* a = Add(1, SortingLayer::kDefault, 0);
    SpriteRenderer* b = Add(2, SortingLayer::kDefault, 0);
    SpriteRenderer* c = Add(3, SortingLayer::kDefault, 0);
    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 2, 3}));

    // These fields are changed directly, with no call to tell the renderer, so the next frame has
    // to pick up the new value by itself.
    a->sortingOrder = 10;
    b->SetEnabled(false);
    EXPECT_EQ(DrawnTags(), (std::vector<int>{3, 1}));

    c->gameObject().SetActive(false);
    b->SetEnabled(true);
    b->SetColor(Tag(12));  // the player's flash: a new colour every step
    // The second sprite now carries tag 12, and the first is still last because of its order of
    // 10.
    EXPECT_EQ(DrawnTags(), (std::vector<int>{12, 1}));
}

// Half the view is 8.89 units wide and 5 high. Sprite 2 starts at 9.2 - 0.5 = 8.7 and is partly
// visible, sprite 3 starts at 9.1 and is not, and the top of sprite 4 is at -5.1, below the edge.
TEST_F(DrawOrderTest, CullsWhatIsOutsideTheView) {
    // The view is 17.8 x 10 units around the origin; sprites are 1 x 1.
    Add(1, 0, 0)->transform().SetPosition({0, 0, 0});
    Add(2, 0, 0)->transform().SetPosition({9.2f, 0, 0});    // overlaps the right edge
    Add(3, 0, 0)->transform().SetPosition({9.6f, 0, 0});    // just outside
    Add(4, 0, 0)->transform().SetPosition({0, -5.6f, 0});   // just below
    SpriteRenderer* wide = Add(5, 0, 0);
    wide->transform().SetPosition({0, 7, 0});
    wide->transform().SetLocalRotation(90);
    // Turned, it spans y 4.5 to 9.5 and crosses the top edge at 5. Bounds that ignored the
    // rotation would span 6.5 to 7.5 and cull it.
    wide->transform().SetLocalScale({5, 1});  // 5 units tall once turned: reaches into view

    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(renderer.lastFrame().culled, 2);
    EXPECT_EQ(renderer.lastFrame().drawn, 3);
}

TEST_F(DrawOrderTest, SameTextureSpritesShareADrawCall) {
    for (int i = 0; i < 10; ++i) Add(i, 0, 0);
    auto other = test::MakeSprite(test::SvgRect(50, 50, "#00ff00"));
    // Order 5 places the second texture after the ten sprites that share the first, so the texture
    // changes once. That makes two draw calls, and eleven quads of two triangles make 22.
    Add(20, 0, 5)->SetSprite(other.get());
    rt.Frames(1);
    EXPECT_EQ(backend.drawCalls, 2);
    EXPECT_EQ(backend.trianglesDrawn, 22);
}

TEST_F(DrawOrderTest, OverlaysDrawAfterTheWorldInOrder) {
    Add(1, 0, 0);
    rt.Frames(1);  // rasterises the sprite: a frame that lacks textures is drawn twice
    std::vector<std::string> calls;
    size_t worldTriangles = 0;
    renderer.AddOverlay([&](engine::RenderBackend& b) {
        // Counts what has been recorded by the time this overlay runs. The one sprite is two
        // triangles, so a count of 2 shows that the world was drawn before it.
        worldTriangles = static_cast<test::RecordingBackend&>(b).triangles.size();
        calls.push_back("ui");
    }, 10);
    renderer.AddOverlay([&](engine::RenderBackend&) { calls.push_back("ads"); }, 20);
    renderer.AddOverlay([&](engine::RenderBackend&) { calls.push_back("debug"); }, -5);
    // Has the same number as "ui", so the order of adding decides. The returned id is what
    // RemoveOverlay needs later.
    const int second = renderer.AddOverlay([&](engine::RenderBackend&) { calls.push_back("ui2"); }, 10);
    rt.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"debug", "ui", "ui2", "ads"}));
    EXPECT_EQ(worldTriangles, 2u);

    calls.clear();
    renderer.RemoveOverlay(second);
    rt.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"debug", "ui", "ads"}));
}

// Three frames are traced. The first calls "once", which removes itself and adds another overlay
// that has to wait for the next frame, so only "last" follows. The second and third each call
// "added" and then "last". The throwing overlay sits between them and must not keep "last" from
// running.
TEST_F(DrawOrderTest, OverlaysMayChangeTheListAndFailWithoutStoppingTheFrame) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    std::vector<std::string> calls;
    // The id is known only after AddOverlay returns, so the callback reads it through this
    // variable when it runs.
    int self = 0;
    self = renderer.AddOverlay([&](engine::RenderBackend&) {
        calls.push_back("once");
        renderer.RemoveOverlay(self);
        renderer.AddOverlay([&](engine::RenderBackend&) { calls.push_back("added"); }, 0);
    }, 0);
    renderer.AddOverlay([&](engine::RenderBackend&) -> void { throw std::runtime_error("broken ad"); }, 1);
    renderer.AddOverlay([&](engine::RenderBackend&) { calls.push_back("last"); }, 2);
    rt.Frames(3);
    engine::Log::SetQuiet(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "last", "added", "last", "added", "last"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // reported once, not every frame
    EXPECT_TRUE(log.Contains("broken ad"));
}

// Gives null both when the path finds no object and when the object lacks the component, so one
// ASSERT covers either mistake.
template <class T>
T* Find(const engine::Scene& scene, const char* path) {
    engine::GameObject* go = scene.Find(path);
    return go ? go->GetComponent<T>() : nullptr;
}

TEST(RendererFieldsTest, SceneFilesSetEveryField) {
    test::TestRuntime rt;
    // Covers the different spellings a field accepts: colours as hex text or as numbers, sorting
    // layers by name or by number, and positions with two or three coordinates.
    const auto doc = engine::Json::parse(R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 3, "backgroundColor": "#112233"}]},
        {"name": "Roof", "components": [
            {"type": "SpriteRenderer", "sprite": "sprites/terrain/crate.svg", "color": [1, 0, 0, 0.5],
             "flipX": true, "flipY": false, "sortingLayer": "Foreground", "sortingOrder": 4,
             "drawMode": "Tiled", "size": [3, 2]}]},
        {"name": "Far", "components": [{"type": "SpriteRenderer", "sortingLayer": -7}]},
        {"name": "Rope", "components": [
            {"type": "LineRenderer", "positions": [[0, 0], [1, 2, 0]], "width": 0.2, "color": "#00ff00",
             "sortingLayer": "Background"}]}
    ]})");
    ASSERT_TRUE(rt->LoadSceneFromJson(doc, "fields"));
    auto& scene = rt->activeScene();

    auto* camera = Find<engine::Camera>(scene, "Camera");
    auto* roof = Find<SpriteRenderer>(scene, "Roof");
    auto* far = Find<SpriteRenderer>(scene, "Far");
    auto* rope = Find<engine::LineRenderer>(scene, "Rope");
    ASSERT_TRUE(camera && roof && far && rope);

    EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
    EXPECT_NEAR(camera->backgroundColor.b, 0x33 / 255.0f, 1e-4);

    ASSERT_NE(roof->sprite(), nullptr);
    EXPECT_EQ(roof->sprite()->assetPath(), "sprites/terrain/crate.svg");
    EXPECT_EQ(roof->color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_TRUE(roof->flipX);
    EXPECT_EQ(roof->sortingLayer.value, SortingLayer::kForeground);
    EXPECT_EQ(roof->sortingOrder, 4);
    EXPECT_EQ(roof->drawMode, engine::SpriteDrawMode::Tiled);
    // The size comes from the "size" field and not from the picture, since the sprite is tiled.
    EXPECT_EQ(roof->LocalSize(), (engine::Vector2{3, 2}));
    EXPECT_EQ(far->sortingLayer.value, -7);

    EXPECT_EQ(rope->positionCount(), 2);
    EXPECT_EQ(rope->GetPosition(1), (engine::Vector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(rope->width(), 0.2f);
    EXPECT_EQ(rope->color(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(rope->sortingLayer.value, SortingLayer::kBackground);
}

TEST(RendererFieldsTest, BadValuesAreLoadErrorsThatNameTheProblem) {
    // The expected text is only a part of the message, so the wording around it may change.
    struct Case {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "SpriteRenderer", "sortingLayer": "Sky"})", "unknown sorting layer 'Sky'"},
        {R"({"type": "SpriteRenderer", "sortingLayer": 5000})", "sorting layer number"},
        {R"({"type": "SpriteRenderer", "sortingLayer": [1]})", "expected a sorting layer"},
        {R"({"type": "SpriteRenderer", "drawMode": "Sliced"})", "Sliced"},
        {R"({"type": "SpriteRenderer", "sprite": 3})", "expected an asset path"},
        {R"({"type": "LineRenderer", "positions": [[0]]})", "positions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // A fresh runtime and log capture for each case, so an error from an earlier case cannot
        // satisfy this one.
        test::TestRuntime rt;
        engine::LogCapture log;
        engine::Log::SetQuiet(true);
        // Each case holds only a component; this wraps it in the smallest scene that can contain
        // it.
        const auto doc = engine::Json::parse(std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}");
        EXPECT_FALSE(rt->LoadSceneFromJson(doc, "bad"));
        engine::Log::SetQuiet(false);
        // On failure the last log line is printed. The empty check is needed because back() on an
        // empty vector is undefined.
        EXPECT_TRUE(log.Contains(c.expected, engine::LogLevel::Error)) << (log.Lines().empty() ? "" : log.Lines().back().message);
    }
}

}  // namespace
