/*
 * Checks that DisplayControl turns presses on its panel into start, hold and end events, and
 * button clicks into attack events. Load builds the scene, subscribes one listener per event and
 * empties the journal; tests then send pointer events and compare what the listeners wrote, in
 * order. Holds come from physics steps, so tests advance time with FixedFrames where the count
 * matters. Most tests call the panel's handlers directly, and the last one goes through Input and
 * UiSystem.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameLevelManager.h"
#include "game/input/DisplayControl.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

using game::DisplayControl;
using game::GameLevelManager;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

// The panel on a full-screen canvas with the attack button in the lower right corner, over a
// level state that holds `bullets`.
std::string PanelScene(int bullets) {
    // BULLETS is a bare word, so the text is not valid JSON until the number replaces it below.
    std::string s = R"({"objects": [
      {"name": "Level", "components": [{"type": "GameLevelManager", "_bullet": BULLETS}]},
      {"name": "Listener"},
      {"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
        {"name": "Control", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": [1, 1, 1, 0]},
          {"type": "DisplayControl", "typeDisplay": "Control", "_objBTAttack": {"ref": "Canvas/Control/Attack"}}],
         "children": [
          {"name": "Attack", "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
             "anchoredPosition": [-40, 40], "sizeDelta": [200, 200]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Canvas/Control", "component": "DisplayControl",
                                            "method": "OnEventBTAttack"}]}]}]}]}
    ]})";
    // The 7 is the length of BULLETS. If the word were gone from the scene, find would give npos
    // and replace would throw.
    s.replace(s.find("BULLETS"), 7, std::to_string(bullets));
    return s;
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetGameStatics(); }
    // Members are destroyed in reverse order, so ui would go before rt. Taking it out of the
    // runtime and ending the runtime here keeps the runtime from holding a dead system. The check
    // covers a test that never got as far as creating rt.
    void TearDown() override {
        if (rt) (*rt)->RemoveSystem(&ui);
        rt.reset();
        test::ResetGameStatics();
    }

    void Load(int bullets = 3) {
        rt = std::make_unique<test::TestRuntime>(test::GameProject());
        (*rt)->AddSystem(&ui);
        // Same size as the canvas's reference resolution, so one canvas unit is one pixel and the
        // layout numbers can be used as pointer positions.
        ui.SetScreenSize(1920, 1080);
        input.SetOutputSize(1920, 1080);
        ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(PanelScene(bullets)), "Panel"));
        rt->Frames(1);
        Subscribe("");
        Recorder::Journal().clear();
    }
    // Subscribes one listener of each event, owned by the scene's Listener object.
    void Subscribe(const std::string& prefix) {
        engine::GameObject* owner = Find("Listener");
        // The inner lambda keeps its own copy of the prefix, since it is called long after
        // Subscribe has returned.
        auto note = [prefix](const char* what) {
            return [prefix, what] { Recorder::Journal().push_back(prefix + what); };
        };
        DisplayControl::AddEventStartSwing(note("start"), owner);
        DisplayControl::AddEventPlayingSwing(note("hold"), owner);
        DisplayControl::AddEventEndSwing(note("end"), owner);
        DisplayControl::AddEventAttackBulllet(note("attack"), owner);
    }
    engine::GameObject* Find(const char* path) { return (*rt)->activeScene().Find(path); }
    DisplayControl& panel() { return *Find("Canvas/Control")->GetComponent<DisplayControl>(); }
    // Calls the handler itself, with no hit test, so only the finger's id matters.
    void Down(int finger = 0) { panel().OnPointerDown(Event(finger)); }
    void Up(int finger = 0) { panel().OnPointerUp(Event(finger)); }
    static engine::PointerEventData Event(int finger) {
        engine::PointerEventData e;
        e.pointerId = finger;
        return e;
    }
    bool AttackShown() { return Find("Canvas/Control/Attack")->activeSelf(); }

    std::unique_ptr<test::TestRuntime> rt;
    engine::Input input;
    // Takes the address of input, so input has to stay declared above it.
    engine::UiSystem ui{&input};
};

TEST_F(PanelTest, DownThreeStepsAndUpGiveStartThreeHoldsAndOneEnd) {
    Load();
    Down();
    rt->FixedFrames(3);
    Up();
    // Three more steps after the release would show up as extra holds if the press were still
    // counted.
    rt->FixedFrames(3);
    EXPECT_EQ(Recorder::Take(), (Journal{"start", "hold", "hold", "hold", "end"}));
}

TEST_F(PanelTest, HoldsFollowThePhysicsStepsNotTheFrames) {
    Load();
    Down();
    // 0.1 s in one frame gives five holds, so a hold stands for 0.02 s of game time, whatever the
    // frame rate.
    rt->Frames(1, 0.1f);  // five physics steps in one frame
    engine::Time::SetTimeScale(0.0f);
    rt->Frames(10, 0.1f);  // no step at all
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(Recorder::Take(), (Journal{"start", "hold", "hold", "hold", "hold", "hold"}));
}

TEST_F(PanelTest, HidingWhilePressedSendsOneEndAndNoMoreHolds) {
    Load();
    Down();
    rt->FixedFrames(1);
    Find("Canvas/Control")->SetActive(false);
    // The end is sent by the hiding itself; these steps show that neither a hold nor a second end
    // follows.
    rt->FixedFrames(3);
    EXPECT_EQ(Recorder::Take(), (Journal{"start", "hold", "end"}));
    // Shown again, the old press does not come back.
    Find("Canvas/Control")->SetActive(true);
    rt->FixedFrames(3);
    EXPECT_TRUE(Recorder::Journal().empty());
    EXPECT_FALSE(panel().pressed());
}

// An end can therefore arrive without a start, and listeners must cope with that.
TEST_F(PanelTest, HidingWhileReleasedStillSendsAnEnd) {
    Load();
    Find("Canvas/Control")->SetActive(false);
    EXPECT_EQ(Recorder::Take(), (Journal{"end"}));
}

TEST_F(PanelTest, ASecondFingerStartsAgainAndEitherFingerUpEndsTheHolds) {
    Load();
    Down(0);
    Down(1);
    // Two steps give two holds, not four: the panel holds one press for all fingers. The first
    // finger up ends it, and the second still sends its own end.
    rt->FixedFrames(2);
    Up(0);
    rt->FixedFrames(2);
    Up(1);
    EXPECT_EQ(Recorder::Take(), (Journal{"start", "start", "hold", "hold", "end", "end"}));
}

TEST_F(PanelTest, TheAttackButtonIsShownWhileBulletsAreLeft) {
    Load(1);
    EXPECT_TRUE(AttackShown());
    GameLevelManager::Instance->LossBulelt(1);
    EXPECT_FALSE(AttackShown());
    GameLevelManager::Instance->PlussBulelt(2);
    EXPECT_TRUE(AttackShown());
    // Takes 5 from the 2 that are left, so the button must also go when more is spent than was
    // there.
    GameLevelManager::Instance->LossBulelt(5);
    EXPECT_FALSE(AttackShown());
}

TEST_F(PanelTest, ThePanelStartsWithTheButtonHiddenWhenNoBulletsAreLeft) {
    Load(0);
    EXPECT_FALSE(AttackShown());
}

TEST_F(PanelTest, TheAttackGoesToEverySubscriberInOrder) {
    Load();
    Subscribe("second ");
    panel().OnEventBTAttack();
    EXPECT_EQ(Recorder::Take(), (Journal{"attack", "second attack"}));
}

TEST_F(PanelTest, DestroyingThePanelDropsEverySubscriber) {
    Load();
    engine::Object::Destroy(Find("Canvas/Control"));
    // Gives the destruction a frame to complete before the journal is read.
    rt->Frames(1);
    EXPECT_EQ(Recorder::Take(), (Journal{"end"}));  // it was shown when it went

    // The next scene's panel hears only its own subscribers, although the old ones' owner lives on.
    engine::GameObject* next = rt->Make("Next Panel");
    auto* fresh = next->AddComponent<DisplayControl>();
    Subscribe("new ");
    fresh->OnPointerDown(Event(0));
    rt->FixedFrames(1);
    fresh->OnPointerUp(Event(0));
    fresh->OnEventBTAttack();
    EXPECT_EQ(Recorder::Take(), (Journal{"new start", "new hold", "new end", "new attack"}));
}

// Through the UI: presses start on the panel only; the button's click fires the attack.
TEST_F(PanelTest, RealPointersPressThePanelAndClickTheButton) {
    Load();
    // The button is 200 wide and high, 40 from the right and bottom edges, so it covers x 1680 to
    // 1880 and, counted from the top, y 840 to 1040. onButton is its centre; onPanel is well
    // outside it.
    const engine::Vector2 onPanel{600, 500}, onButton{1780, 940};
    input.InjectPointerDown(0, onButton);
    input.DispatchQueued();
    // The button is held for two steps here; the journal has no start or hold because the press
    // did not reach the panel behind it.
    rt->FixedFrames(2);
    input.InjectPointerUp(0, onButton);
    input.DispatchQueued();
    EXPECT_EQ(Recorder::Take(), (Journal{"attack"}));

    input.InjectPointerDown(0, onPanel);
    input.DispatchQueued();
    rt->FixedFrames(1);
    input.InjectPointerUp(0, onPanel);
    input.DispatchQueued();
    EXPECT_EQ(Recorder::Take(), (Journal{"start", "hold", "end"}));
}

}  // namespace
