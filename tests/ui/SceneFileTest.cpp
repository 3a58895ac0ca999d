/*
 * Loads a whole menu from scene JSON and drives it as a player would, by touch and by key, to show
 * that the components, references and method names in the text are wired to live objects. Two
 * small behaviours are registered under the type names that the scene uses, and this must be done
 * before the load. Other tests draw the menu through a renderer and load a scene with a bad field.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyBinding.h"
#include "engine/ui/Text.h"

using engine::GameObject;
using engine::Json;

namespace test {

// Stand-ins for the game's own behaviours in the docs/ui.md example.
class ExampleMenu : public engine::Behaviour {
    // Counts its calls, so a test can tell that the button or the key got through.
    ENGINE_TYPE(ExampleMenu, engine::Behaviour)
public:
    void Play() { ++plays; }
    int plays = 0;
};

class ExampleTouchPanel : public PointerProbe {
    ENGINE_TYPE(ExampleTouchPanel, PointerProbe)
};

// The string is the method name that the scene's onClick entry looks up, so the two must match.
ENGINE_REGISTER(ExampleMenu) { t.Method("Play", &ExampleMenu::Play); }
// Has no methods to offer; registering is still needed for the scene to create the type by name.
ENGINE_REGISTER(ExampleTouchPanel) {}

}  // namespace test

namespace {

// The example scene of docs/ui.md, word for word.
const char* kMenuScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "ExampleMenu"}]},
  {"name": "Canvas", "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortingOrder": 10},
    {"type": "KeyBinding", "key": "Space", "controllerButton": "a", "action": "Hold",
     "target": {"ref": "Canvas/TouchPanel"}},
    {"type": "KeyBinding", "key": "Return", "controllerButton": "start", "action": "Click",
     "target": {"ref": "Canvas/Play"}}
  ], "children": [
    {"name": "TouchPanel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "ExampleTouchPanel"}
    ]},
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 80], "sizeDelta": [420, 140]},
      {"type": "Image", "sprite": "sprites/ui/button_wide.svg"},
      {"type": "Button", "pressedSprite": "sprites/ui/button_wide_pressed.svg",
       "onClick": [{"target": "Game", "component": "ExampleMenu", "method": "Play"}]}
    ], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "PLAY", "fontSize": 64, "color": "#ffffff", "alignment": "MiddleCenter",
         "bold": true}
      ]}
    ]},
    {"name": "HpBar", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "anchoredPosition": [40, -40], "sizeDelta": [480, 48]},
      {"type": "Image", "sprite": "sprites/ui/hp_bar_fill.svg", "raycastTarget": false,
       "fillMethod": "Horizontal", "fillOrigin": "Left", "fillAmount": 0.75}
    ]}
  ]}
]})";

class MenuScene : public test::UiTest {
protected:
    void SetUp() override {
        // Capturing starts before the load so that errors logged while reading the scene are
        // counted. If the load fails, the ASSERT ends SetUp and the test body is skipped, so menu
        // is not used while null.
        engine::LogCapture log;
        ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(kMenuScene), "Menu"));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        menu = &test::Get<test::ExampleMenu>(rt->activeScene().Find("Game"));
    }
    test::ExampleMenu* menu = nullptr;
};

TEST_F(MenuScene, ButtonCallsTheWiredMethod) {
    // Play stands 80 units above the bottom edge and is 140 tall, so a point 150 up from the
    // bottom is inside it.
    Down(0, {960, 1080 - 150});
    Up(0, {960, 1080 - 150});
    EXPECT_EQ(menu->plays, 1);
    EXPECT_EQ(test::PointerProbe::TakeJournal(), std::vector<std::string>{});
}

TEST_F(MenuScene, PanelTakesTheRestAndSpaceHoldsIt) {
    Down(0, {300, 300});
    Up(0, {300, 300});
    Key("Space", true);
    Key("Space", false);
    // The tap and the held Space key each give a down, an up and a click, three entries apiece.
    EXPECT_EQ(test::PointerProbe::TakeJournal().size(), 6u);
    Key("Return", true);
    // The Click binding acts as the key goes down; no release is sent.
    EXPECT_EQ(menu->plays, 1);
}

TEST_F(MenuScene, DrawsButtonLabelAndFilledBar) {
    test::FakeBackend backend;
    engine::Renderer2D renderer(backend);
    ui.AttachToRenderer(renderer);
    renderer.Render();
    // The transparent panel draws nothing; the button, its label and the bar do, in that order.
    ASSERT_EQ(backend.draws.size(), 3u);
    EXPECT_TRUE(backend.draws[0].texture);
    EXPECT_TRUE(backend.draws[1].texture);
    const engine::UiRect bar = test::FakeBackend::Bounds(backend.draws[2]);
    EXPECT_FLOAT_EQ(bar.x, 40);
    EXPECT_FLOAT_EQ(bar.y, 40);
    // The bar is 480 wide and filled to 0.75, which leaves 360 from the left edge.
    EXPECT_FLOAT_EQ(bar.width, 360);
    EXPECT_FLOAT_EQ(bar.height, 48);
    // Once detached, another render must bring no UI draws.
    ui.DetachFromRenderer();
    backend.draws.clear();
    renderer.Render();
    EXPECT_TRUE(backend.draws.empty());
}

TEST_F(MenuScene, RendererGoingFirstLeavesTheUiWorking) {
    {
        test::FakeBackend backend;
        engine::Renderer2D renderer(backend);
        ui.AttachToRenderer(renderer);
        renderer.Render();
    }
    // The renderer was destroyed while the UI was still attached, so this call comes after it is
    // gone.
    ui.DetachFromRenderer();
    Down(0, {960, 1080 - 150});
    Up(0, {960, 1080 - 150});
    EXPECT_EQ(menu->plays, 1);
}

TEST(SceneFileErrors, BadUiFieldsAreReportedWithTheirPath) {
    test::TestRuntime rt;
    // The load must both return false and name the offending field in the log.
    engine::LogCapture log;
    const bool loaded = rt->LoadSceneFromJson(Json::parse(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas"},
        {"type": "Image", "fillMethod": "Diagonal"}
    ]}]})"), "Broken");
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.Contains("fillMethod"));
}

}  // namespace
