/*
 * Runs the autoplay bot against two tiny scenes built from JSON, one for play and one for
 * character selection. The fixture steps the bot, dispatches the input it queued and then runs one
 * game frame, so a touch travels through the real UI to the game. Tests set up a situation by
 * placing the player's body, moving the enemy or setting the game status. They then check what the
 * bot saw, its own counters, and the swing events, bullets or status that resulted. Game status,
 * time scale, preferences and swing listeners are static, so the fixture sets them up or restores
 * them around each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/input/DisplayControl.h"
#include "game/player/PlayerProperty.h"
#include "support/TestRuntime.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/autoplay/GameEyes.h"

using engine::Vector2;
using game::GameManager;
using game::GameStatus;
using nlohmann::json;
using tools::AutoplayBot;
using tools::BotView;

namespace {

// A bare level: a camera, a body for the player with nothing under it, the touch panel with
// its attack button, a hidden game-over screen, and a tall enemy marker far ahead.
const char* kPlayScene = R"({"objects": [
  {"name": "Layers", "components": [{"type": "LayerManager"}]},
  {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5}]},
  {"name": "Camera", "components": [{"type": "Camera"}, {"type": "MainCamera", "_withCamera": 8, "speedMove": 2.5}]},
  {"name": "Body", "layer": "Player", "components": [
    {"type": "Rigidbody2D", "gravityScale": 1.6, "freezeRotation": true},
    {"type": "CapsuleCollider2D", "size": [0.6, 1.2]},
    {"type": "PlayerProperty"}]},
  {"name": "Enemy", "layer": "Enemy", "position": [200, 0], "components": [
    {"type": "BoxCollider2D", "size": [1, 60], "isTrigger": true}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1920, 1080]}],
   "children": [
    {"name": "Control", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "DisplayControl", "typeDisplay": "Control", "_objBTAttack": {"ref": "Canvas/Control/Attack"}}],
     "children": [
      {"name": "Attack", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
         "anchoredPosition": [-60, 60], "sizeDelta": [220, 220]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/Control", "component": "DisplayControl", "method": "OnEventBTAttack"}]}]}
     ]},
    {"name": "GameOver", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"},
      {"type": "DisplayGameBase", "typeDisplay": "GameOver"}]}
  ]}
]})";

// The selection screen with a locked character first and the free one second.
const char* kSelectionScene = R"({"objects": [
  {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5,
    "_eventPlayingGame": [{"target": "GameLevel", "component": "GameLevelManager", "method": "EventONPlayingGame"}]}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1920, 1080]}],
   "children": [
    {"name": "Selection", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"},
      {"type": "DisplaySelectionCharacter", "typeDisplay": "SelectionPlayerCharacter"}],
     "children": [
      {"name": "Dad", "components": [
        {"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [240, 320]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/Selection/Dad", "component": "IconCharacterSelection", "method": "SelectionCharacter"}]},
        {"type": "IconCharacterSelection", "_playStype": "Dad", "objIconUnlock": {"ref": "Canvas/Selection/Dad/Lock"}}],
       "children": [{"name": "Lock", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
      {"name": "Son", "components": [
        {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [240, 320]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/Selection/Son", "component": "IconCharacterSelection", "method": "SelectionCharacter"}]},
        {"type": "IconCharacterSelection", "_playStype": "Son", "objIconUnlock": {"ref": "Canvas/Selection/Son/Lock"}}],
       "children": [{"name": "Lock", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]}
     ]}
  ]}
]})";

// The bot's frame as the host runs it: the bot looks and touches, then the frame handles input.
class BotOnATinyScene : public ::testing::Test {
protected:
    // Preferences are switched to an in-memory store before any scene loads, so unlocks and scores
    // start empty and nothing carries over from another test. The screen and the input output
    // share one size, so a pixel the bot reads from the UI is the same pixel it touches.
    BotOnATinyScene() : rt(std::nullopt) {
        engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
        rt->AddSystem(&physics);
        rt->AddSystem(&ui);
        ui.SetScreenSize(1280, 720);
        input.SetOutputSize(1280, 720);
        starts = game::DisplayControl::AddEventStartSwing([this] { ++startCount; });
        ends = game::DisplayControl::AddEventEndSwing([this] { ++endCount; });
    }
    // The listeners capture this, so they must be removed before the fixture dies. The runtime is
    // reset by hand because rt is declared first and would otherwise be destroyed last, after the
    // physics and ui systems that were added to it.
    ~BotOnATinyScene() override {
        game::DisplayControl::RemoveEventStartSwing(starts);
        game::DisplayControl::RemoveEventEndSwing(ends);
        rt.runtime.reset();
        GameManager::gameStatus = GameStatus::MenuGame;
        engine::Time::SetTimeScale(1.0f);
    }

    void Load(const char* scene) { ASSERT_TRUE(rt->LoadSceneFromJson(json::parse(scene), "Tiny")); }
    void Frame() {
        bot.Step();
        input.DispatchQueued();
        rt.Frames(1);
    }
    // Frames until the condition holds (true), or the count runs out (false).
    template <class Condition>
    bool FramesUntil(int count, Condition condition) {
        // The condition is checked after each frame, so at least one frame runs even if it already
        // held on entry; a count of 0 gives false.
        for (int i = 0; i < count; ++i) {
            Frame();
            if (condition()) return true;
        }
        return false;
    }
    // Needs kPlayScene loaded, since the player instance comes from its Body object; the selection
    // scene has none.
    engine::Rigidbody2D& Body() { return *game::PlayerProperty::Instance->body(); }
    game::DisplayControl& Panel() {
        return *rt->activeScene().Find("Canvas/Control")->GetComponent<game::DisplayControl>();
    }
    // Puts the player somewhere in the view, moving so.
    void Place(Vector2 offsetFromCentre, Vector2 velocity) {
        // Offsets are taken from the camera's current position, so the same numbers put the player
        // at the same spot in the view however far the camera has moved.
        const Vector2 centre = game::MainCamera::Instance->transform().position().xy();
        Body().transform().SetPosition({centre.x + offsetFromCentre.x, centre.y + offsetFromCentre.y, 0.0f});
        Body().SetVelocity(velocity);
    }
    void StartPlaying() {
        Load(kPlayScene);
        Frame();  // the level state's first frame: character choice
        // Set by hand only after that first frame, so that its switch to character choice does not
        // overwrite the status.
        GameManager::gameStatus = GameStatus::Playing;
    }

    // Order matters here: ui takes a pointer to input, and bot takes references to input and ui,
    // so each is declared after what it uses.
    test::TestRuntime rt;
    engine::PhysicsWorld physics;
    engine::Input input;
    engine::UiSystem ui{&input};
    AutoplayBot bot{input, ui};
    // The ids are kept only to unregister the listeners. The counters below add up over the whole
    // test, so a second swing shows as startCount == 2.
    engine::ListenerId starts = 0, ends = 0;
    int startCount = 0, endCount = 0;
};

}  // namespace

TEST_F(BotOnATinyScene, SeesThePanelTheAttackButtonThePlayerAndTheView) {
    StartPlaying();
    Place({-1.0f, 2.0f}, {3.0f, -1.0f});
    const float centreX = game::MainCamera::Instance->transform().position().x;
    rt->activeScene().Find("Enemy")->transform().SetPosition({centreX + 5.0f, 0.0f, 0.0f});
    // Runs the game without stepping the bot, so no touch disturbs the scene before the look.
    rt.Frames(1);
    const BotView view = bot.eyes().Look();
    EXPECT_EQ(view.phase, BotView::Phase::Playing);
    ASSERT_TRUE(view.panelPixel);
    // The panel is stretched over the whole canvas, so its centre is the middle of the 1280x720
    // screen.
    EXPECT_EQ(*view.panelPixel, (Vector2{640.0f, 360.0f}));
    ASSERT_TRUE(view.attackPixel) << "the button shows while bullets are left";
    // The 1920x1080 layout shrinks by 2/3 here. The button's centre lies 170 units from the right
    // and bottom edges, which puts it near pixel (1167, 607), with y counted downwards.
    EXPECT_GT(view.attackPixel->x, 1000.0f);
    EXPECT_GT(view.attackPixel->y, 450.0f);
    EXPECT_EQ(view.bullets, 5);
    ASSERT_TRUE(view.hasPlayer);
    ASSERT_TRUE(view.hasView);
    // One physics step of 1/50 s at speed 3 moves the body 0.06 forward, from -1 to about -0.94.
    EXPECT_NEAR(view.position.x - view.viewCentre.x, -1.0f + 3.0f / 50.0f, 0.05f);
    // Gravity has already added to the starting fall speed of 1 during that step.
    EXPECT_LT(view.velocity.y, -1.0f);
    EXPECT_FLOAT_EQ(view.limitUpper - view.viewCentre.y, 6.5f);
    EXPECT_FLOAT_EQ(view.limitDown - view.viewCentre.y, -6.5f);
    EXPECT_FLOAT_EQ(view.viewSpeed, 2.5f);
    EXPECT_EQ(view.groundBelow, BotView::kNothing) << "nothing under the body";
    // From the front of the body (half its width ahead) to the near side of the enemy's box.
    EXPECT_NEAR(view.enemyAhead, (centreX + 4.5f) - (view.position.x + 0.3f), 0.05f);
}

TEST_F(BotOnATinyScene, PressesTheFallingPlayerOnTheRopeAndLetsGoAtTheTopOfTheSwing) {
    StartPlaying();
    Place({-1.0f, 0.5f}, {2.5f, -1.0f});
    ASSERT_TRUE(FramesUntil(5, [&] { return startCount == 1; })) << "a fall over nothing is caught";
    EXPECT_TRUE(Panel().pressed());
    EXPECT_EQ(game::PlayerProperty::Instance->playerStatus(), game::PlayerStatus::Swing);
    EXPECT_EQ(bot.presses(), 1);

    // High, ahead of the centre and rising forward: the moment to let go.
    for (int i = 0; i < 12; ++i) Frame();  // a press lasts a moment
    // The swing must still be running here, or the wait below could be met by a release that came
    // before the player was moved.
    ASSERT_EQ(endCount, 0);
    Place({1.5f, 2.0f}, {5.0f, 6.0f});
    ASSERT_TRUE(FramesUntil(5, [&] { return endCount == 1; }));
    EXPECT_FALSE(Panel().pressed());
    EXPECT_EQ(bot.releases(), 1);
    EXPECT_NE(game::PlayerProperty::Instance->playerStatus(), game::PlayerStatus::Swing);

    // Falling again over nothing: pressed again.
    EXPECT_TRUE(FramesUntil(120, [&] { return startCount == 2; }));
}

TEST_F(BotOnATinyScene, TapsTheAttackButtonAtAnEnemyAhead) {
    StartPlaying();
    // The box is 1 wide, so its near side is at 5.5. It is 60 tall, so it stays ahead of the
    // player at any height in the view.
    rt->activeScene().Find("Enemy")->transform().SetPosition({6.0f, 0.0f, 0.0f});
    Place({0.0f, 0.0f}, {2.5f, 0.0f});
    ASSERT_TRUE(FramesUntil(10, [&] { return game::GameLevelManager::Instance->GetBullet() == 4; }))
        << "the tap reaches the button, the button the panel, the panel the player";
    EXPECT_EQ(bot.shots(), 1);
    // The enemy has not been moved away, so an unchanged count shows the bot holding back between
    // shots.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(game::GameLevelManager::Instance->GetBullet(), 4) << "then a pause";
}

TEST_F(BotOnATinyScene, LetsGoAndStopsPressingWithGameOverOnScreen) {
    StartPlaying();
    Place({-1.0f, 2.0f}, {2.5f, -1.0f});
    ASSERT_TRUE(FramesUntil(30, [&] { return Panel().pressed(); }));
    // The screen and the status are both switched by hand, standing in for a real death.
    rt->activeScene().Find("Canvas/GameOver")->SetActive(true);
    GameManager::gameStatus = GameStatus::Result;
    Frame();
    Frame();
    EXPECT_FALSE(Panel().pressed());
    EXPECT_EQ(bot.releases(), 1);
    // Compared with the count at this point instead of a fixed number, as the wait above allows up
    // to 30 frames of play.
    const int presses = bot.presses();
    for (int i = 0; i < 60; ++i) {
        // Repeated every frame, because the body would otherwise fall out of the view and the
        // temptation to press would be gone.
        Place({-3.0f, -5.0f}, {0.0f, -8.0f});  // everything that would make it press in play
        Frame();
    }
    EXPECT_EQ(bot.presses(), presses);
    EXPECT_EQ(bot.eyes().Look().phase, BotView::Phase::GameOver);
}

TEST_F(BotOnATinyScene, LetsGoWhenThePanelGoesAway) {
    StartPlaying();
    Place({-1.0f, 2.0f}, {2.5f, -1.0f});
    ASSERT_TRUE(FramesUntil(30, [&] { return Panel().pressed(); }));
    GameManager::gameStatus = GameStatus::Pause;
    // The panel is hidden while the finger is still down on it, so the release is checked through
    // the bot's own counter and not through the panel.
    Panel().gameObject().SetActive(false);
    for (int i = 0; i < 30; ++i) {
        Place({-3.0f, -5.0f}, {0.0f, -8.0f});
        Frame();
    }
    EXPECT_EQ(bot.presses(), 1);
    EXPECT_EQ(bot.releases(), 1) << "the finger comes off too";
}

TEST_F(BotOnATinyScene, ChoosesTheUnlockedCharacterOnTheSelectionScreen) {
    Load(kSelectionScene);
    // One frame lets the level state reach character choice before the bot's view is examined.
    Frame();
    const BotView view = bot.eyes().Look();
    ASSERT_EQ(view.phase, BotView::Phase::ChoosingCharacter);
    ASSERT_EQ(view.choices.size(), 2u);
    EXPECT_EQ(view.choices[0].name, "Dad");
    EXPECT_TRUE(view.choices[0].locked);
    EXPECT_EQ(view.choices[1].name, "Son");
    EXPECT_FALSE(view.choices[1].locked);
    // The Son's icon sits 300 units right of the centre, which is 200 pixels at this scale, so
    // about x = 840.
    EXPECT_GT(view.choices[1].pixel.x, 640.0f);

    // The test never sets the status itself, so Playing can only come from the tap going through
    // the icon's button into the game.
    ASSERT_TRUE(FramesUntil(120, [&] { return GameManager::gameStatus == GameStatus::Playing; }))
        << "tapping the Son starts the level";
    // A single tap shows that the locked Dad was passed over, although he comes first in the list.
    EXPECT_EQ(bot.taps(), 1);
}
