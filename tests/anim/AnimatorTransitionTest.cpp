/*
 * Steps Animators through controllers written as JSON and checks which state they reach, when, and
 * which sprite is shown. Each test builds the controller text, loads it through the shared
 * fixture, makes an animated object from it, sets parameters and then calls Update by hand. The
 * state is read after Update, because that is the step in which the tests expect transitions to be
 * taken. An update of zero seconds is enough to take one, while a longer update also moves the
 * clip on. Parameters keep their values between updates, except for a trigger used up by a
 * transition, so the order of setters and updates matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestSupport.h"

using engine::Animator;
using engine::AnimatorController;

namespace {

// Gives each test its own animation fixture and a file counter that starts at zero, since gtest
// builds a new object of this class for every test.
class Transitions : public ::testing::Test {
protected:
    test::AnimFixture fx;
    // Makes the file names t0.json, t1.json and so on, so that controllers loaded within one test
    // never share a path.
    int files = 0;

    AnimatorController* Load(const std::string& json) { return fx.Load("t" + std::to_string(files++) + ".json", json); }
};

// A fragment of a JSON object, not a whole one: callers put the opening brace in front and go on
// with a comma after it. Hit has no default, unlike the other three.
constexpr const char* kParameters = R"("parameters": [
    {"name": "Character", "type": "int", "default": 0}, {"name": "Action", "type": "float", "default": 0},
    {"name": "isMove", "type": "bool", "default": false}, {"name": "Hit", "type": "trigger"}])";

// Start → Target on a single condition, after setting one parameter.
TEST_F(Transitions, EachConditionModeOnItsParameterType) {
    // One row: the JSON of a single condition, the call that prepares the parameter, and whether
    // the transition should then be taken.
    struct Case {
        const char* condition;
        std::function<void(Animator&)> set;
        bool moves;
    };
    // These build the setter for a row. The inner lambda copies v, because it is stored in the
    // table and runs long after the outer call has returned.
    const auto setInt = [](int v) { return [v](Animator& a) { a.SetInteger("Character", v); }; };
    const auto setFloat = [](float v) { return [v](Animator& a) { a.SetFloat("Action", v); }; };
    const auto setBool = [](bool v) { return [v](Animator& a) { a.SetBool("isMove", v); }; };
    // Each mode has a row that holds and one that does not. The failing Greater and Less rows for
    // Character sit exactly on the limit, so 2 is neither greater nor less than 2. The Action
    // limits 0.5 and -0.5 are exact in binary, so equality there is not blurred by rounding. The
    // last row sets and then resets Hit, which must leave nothing pending.
    const Case cases[] = {
        {R"({"parameter": "Character", "mode": "Equals", "value": 2})", setInt(2), true},
        {R"({"parameter": "Character", "mode": "Equals", "value": 2})", setInt(3), false},
        {R"({"parameter": "Character", "mode": "NotEquals", "value": 2})", setInt(3), true},
        {R"({"parameter": "Character", "mode": "NotEquals", "value": 2})", setInt(2), false},
        {R"({"parameter": "Character", "mode": "Greater", "value": 2})", setInt(3), true},
        {R"({"parameter": "Character", "mode": "Greater", "value": 2})", setInt(2), false},
        {R"({"parameter": "Character", "mode": "Less", "value": 2})", setInt(1), true},
        {R"({"parameter": "Character", "mode": "Less", "value": 2})", setInt(2), false},
        {R"({"parameter": "Character", "mode": "Less", "value": 0})", setInt(-1), true},
        {R"({"parameter": "Action", "mode": "Greater", "value": 0.5})", setFloat(0.6f), true},
        {R"({"parameter": "Action", "mode": "Greater", "value": 0.5})", setFloat(0.5f), false},
        {R"({"parameter": "Action", "mode": "Less", "value": 0.5})", setFloat(0.4f), true},
        {R"({"parameter": "Action", "mode": "Less", "value": -0.5})", setFloat(-0.5f), false},
        {R"({"parameter": "isMove", "mode": "True"})", setBool(true), true},
        {R"({"parameter": "isMove", "mode": "True"})", setBool(false), false},
        {R"({"parameter": "isMove", "mode": "False"})", setBool(true), false},
        {R"({"parameter": "isMove", "mode": "False"})", setBool(false), true},
        {R"({"parameter": "Hit", "mode": "Trigger"})", [](Animator& a) { a.SetTrigger("Hit"); }, true},
        {R"({"parameter": "Hit", "mode": "Trigger"})", [](Animator& a) { a.SetTrigger("Hit"); a.ResetTrigger("Hit"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // A new controller and Animator for every row, so no parameter value or state carries over
        // from the row before.
        AnimatorController* controller = Load(std::string("{") + kParameters + R"(,
          "defaultState": "Start", "states": [{"name": "Start"}, {"name": "Target"}],
          "transitions": [{"from": "Start", "to": "Target", "conditions": [)" + c.condition + "]}]}");
        ASSERT_NE(controller, nullptr);
        Animator* a = fx.MakeAnimated(controller);
        c.set(*a);
        // No time passes, so a move can only come from the condition.
        a->Update(0.0f);
        EXPECT_EQ(a->GetCurrentStateName(), c.moves ? "Target" : "Start");
    }
}

// Tries each condition alone before both together: (1, false) stays, (0, true) stays, (1, true)
// moves. Setting Character back to 0 before the second update is what keeps the two from holding
// at once too early.
TEST_F(Transitions, AllConditionsMustHold) {
    AnimatorController* controller = Load(std::string("{") + kParameters + R"(,
      "defaultState": "Start", "states": [{"name": "Start"}, {"name": "Target"}],
      "transitions": [{"from": "Start", "to": "Target", "conditions": [
          {"parameter": "Character", "mode": "Equals", "value": 1}, {"parameter": "isMove", "mode": "True"}]}]})");
    Animator* a = fx.MakeAnimated(controller);
    a->SetInteger("Character", 1);
    a->Update(0.1f);
    EXPECT_TRUE(a->IsInState("Start"));
    a->SetInteger("Character", 0);
    a->SetBool("isMove", true);
    a->Update(0.1f);
    EXPECT_TRUE(a->IsInState("Start"));
    a->SetInteger("Character", 1);
    a->Update(0.1f);
    EXPECT_TRUE(a->IsInState("Target"));
}

// Any State and a state's own transitions are checked together, in file order.
TEST_F(Transitions, FirstMatchInFileOrderWins) {
    // Both entries wait for the same condition, so when isMove is set both match in the same
    // update and only their place in the list can decide.
    const std::string own = R"({"from": "Start", "to": "Own", "conditions": [{"parameter": "isMove", "mode": "True"}]})";
    const std::string any = R"({"from": "Any State", "to": "Any", "conditions": [{"parameter": "isMove", "mode": "True"}]})";
    const std::string head = std::string("{") + kParameters +
                             R"(, "defaultState": "Start", "states": [{"name": "Start"}, {"name": "Own"}, {"name": "Any"}],
                             "transitions": [)";
    // The same two entries in both orders. If one kind of transition always took precedence, one
    // of the two rounds would fail.
    for (const auto& [list, expected] : {std::pair{own + ", " + any, "Own"}, std::pair{any + ", " + own, "Any"}}) {
        Animator* a = fx.MakeAnimated(Load(head + list + "]}"));
        a->SetBool("isMove", true);
        a->Update(0.0f);
        EXPECT_EQ(a->GetCurrentStateName(), expected) << list;
    }
}

TEST_F(Transitions, AnyStateRestartsTheCurrentStateOnlyWhenAllowed) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        // The clip is 10 s long so that the one second played below comes nowhere near its end.
        AnimatorController* controller = Load(std::string("{") + kParameters + R"(,
          "defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Hurt", "clip": {"length": 10}}],
          "transitions": [{"from": "Any State", "to": "Hurt", "canTransitionToSelf": )" +
                                              (allowed ? "true" : "false") +
                                              R"(, "conditions": [{"parameter": "isMove", "mode": "True"}]}]})");
        Animator* a = fx.MakeAnimated(controller);
        a->SetBool("isMove", true);
        // Enters Hurt without spending time, so the state time counts from 0 in both rounds.
        a->Update(0.0f);
        ASSERT_TRUE(a->IsInState("Hurt"));
        // isMove is still true, so the Any State entry matches again in both of these updates.
        // When self transitions are not allowed it is passed over and the time adds up to 0.5 +
        // 0.5 = 1.0.
        a->Update(0.5f);
        a->Update(0.5f);
        // Allowed, the state starts over on every update while the condition holds.
        EXPECT_DOUBLE_EQ(a->GetCurrentStateTime(), allowed ? 0.0 : 1.0);
        EXPECT_TRUE(a->IsInState("Hurt"));
    }
}

// The transition from A needs the trigger and isMove, the one back from B only the trigger. That
// shows both halves of the rule: a trigger stays set while another condition blocks its
// transition, and is cleared once the transition is taken.
TEST_F(Transitions, TriggerWaitsUntilUsedAndIsUsedUpByItsTransition) {
    AnimatorController* controller = Load(std::string("{") + kParameters + R"(,
      "defaultState": "A", "states": [{"name": "A"}, {"name": "B"}],
      "transitions": [
        {"from": "A", "to": "B", "conditions": [{"parameter": "Hit", "mode": "Trigger"}, {"parameter": "isMove", "mode": "True"}]},
        {"from": "B", "to": "A", "conditions": [{"parameter": "Hit", "mode": "Trigger"}]}]})");
    Animator* a = fx.MakeAnimated(controller);
    a->SetTrigger("Hit");
    a->Update(0.1f);
    a->Update(0.1f);
    EXPECT_TRUE(a->IsInState("A"));
    // GetBool also reads a trigger, giving true while it is pending.
    EXPECT_TRUE(a->GetBool("Hit"));  // not used yet: isMove was false
    a->SetBool("isMove", true);
    a->Update(0.1f);
    EXPECT_TRUE(a->IsInState("B"));
    EXPECT_FALSE(a->GetBool("Hit"));
    a->Update(0.1f);
    EXPECT_TRUE(a->IsInState("B"));  // the same trigger does not also carry B back to A
}

// A clip of 1 s; isMove is set at some time and the transition also waits for its exit time.
TEST_F(Transitions, ExitTimeWaitsForItsPointInTheClip) {
    // One row: whether the clip loops, the exit time, when isMove becomes true, and when the state
    // should change. With a clip of 1 s, an exit time of 0.5 falls at 0.5 s.
    struct Case {
        bool loop;
        float exitTime;
        float setAt;  // seconds
        float movesAt;
    };
    // Not looping, the exit time stays open once reached; looping, it comes by once per loop.
    const Case cases[] = {{false, 0.5f, 0.0f, 0.5f}, {false, 0.5f, 0.8f, 0.8f}, {true, 0.5f, 0.0f, 0.5f},
                          {true, 0.5f, 0.8f, 1.5f},  {true, 0.5f, 2.2f, 2.5f},  {true, 1.0f, 0.3f, 1.0f},
                          {true, 1.0f, 1.2f, 2.0f},  {true, 1.5f, 0.2f, 1.5f},  {true, 1.5f, 2.2f, 2.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "loop" : "once") + ", exit time " + std::to_string(c.exitTime) +
                     ", set at " + std::to_string(c.setAt));
        AnimatorController* controller = Load(std::string("{") + kParameters + R"(,
          "defaultState": "A", "states": [{"name": "A", "loop": )" + (c.loop ? "true" : "false") + R"(, "clip": {"length": 1}},
                                          {"name": "B"}],
          "transitions": [{"from": "A", "to": "B", "hasExitTime": true, "exitTime": )" + std::to_string(c.exitTime) + R"(,
                           "conditions": [{"parameter": "isMove", "mode": "True"}]}]})");
        Animator* a = fx.MakeAnimated(controller);
        a->Update(0.0f);
        // Stays negative if B is never reached, which then fails the comparison after the loop.
        float movedAt = -1.0f;
        // Forty steps cover 4 s, well past the latest expected move at 2.5 s, and the loop ends at
        // the first step found in B.
        for (int step = 1; step <= 40 && movedAt < 0.0f; ++step) {
            // Multiplied from the step number rather than summed, so rounding errors do not pile
            // up in the test's own clock.
            const float now = static_cast<float>(step) * 0.1f;
            // The small margin keeps rounding from delaying the switch by a whole step, as when
            // step 8 comes out a hair below 0.8. It is set before Update so that the same step can
            // already take the transition.
            if (now >= c.setAt - 1e-4f) a->SetBool("isMove", true);
            a->Update(0.1f);
            if (a->IsInState("B")) movedAt = now;
        }
        // Half a step of tolerance, so only the one right step passes: for 0.5 that is step 5,
        // while steps 4 and 6 are 0.1 away.
        EXPECT_NEAR(movedAt, c.movesAt, 0.05f);
    }
}

TEST_F(Transitions, ExitTimeAloneLeavesANonLoopingClipAtItsEnd) {
    // Four frames at 4 per second make a clip of 1 s. The transition gives neither an exit time
    // nor conditions, so this also fixes the default: leave when the clip has ended.
    AnimatorController* controller = Load(R"({"defaultState": "Open",
      "states": [{"name": "Open", "loop": false, "clip": {"frameRate": 4, "frames": )" + test::FramesJson(4) + R"(}},
                 {"name": "Shut", "clip": {"frames": ["sprites/f7.svg"]}}],
      "transitions": [{"from": "Open", "to": "Shut", "hasExitTime": true}]})");
    Animator* a = fx.MakeAnimated(controller);
    a->Update(0.0f);
    // At 0.9 s the frame index is 0.9 * 4 = 3.6, cut to 3, the last frame, and the clip still has
    // 0.1 s to go. The next 0.2 s carries it past the end.
    a->Update(0.9f);
    EXPECT_TRUE(a->IsInState("Open"));
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f3.svg");
    a->Update(0.2f);
    EXPECT_TRUE(a->IsInState("Shut"));
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f7.svg");  // the new state shows at once
}

TEST_F(Transitions, RebindAndZeroUpdateReturnAtOnceToTheDefaultState) {
    AnimatorController* controller = Load(std::string("{") + kParameters + R"(,
      "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": {"frameRate": 4, "frames": )" + test::FramesJson(2) + R"(}},
                 {"name": "Run", "clip": {"frameRate": 4, "frames": ["sprites/f5.svg", "sprites/f6.svg"]}}],
      "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "isMove", "mode": "True"}]}]})");
    Animator* a = fx.MakeAnimated(controller);
    a->SetBool("isMove", true);
    a->SetInteger("Character", 4);
    a->SetFloat("Action", 2.0f);
    // Enters Run at time 0, so the next 0.3 s counts wholly for Run: 0.3 * 4 = 1.2, which is its
    // second frame, f6.
    a->Update(0.0f);
    a->Update(0.3f);
    ASSERT_TRUE(a->IsInState("Run"));
    ASSERT_EQ(test::AnimFixture::Shown(*a), "sprites/f6.svg");

    // No transition leads back to Idle, and no time passes: only the rebind can bring it there.
    a->SetSpeed(0.0f);
    a->Rebind();
    // This update would take Idle straight to Run again if isMove were still true, so staying in
    // Idle depends on Rebind having put the parameters back to their defaults.
    a->Update(0.0f);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/f0.svg");
    EXPECT_EQ(a->GetInteger("Character"), 0);
    EXPECT_FLOAT_EQ(a->GetFloat("Action"), 0.0f);
    EXPECT_FALSE(a->GetBool("isMove"));
    EXPECT_DOUBLE_EQ(a->GetCurrentStateTime(), 0.0);
}

// The character controller of docs/animation.md: one controller, four characters, three looks each.
std::string CharacterController() {
    // The state none has no clip and no transition leads to it. Every transition asks for a
    // Character from 1 to 4, so with the default 0 none of them matches and the Animator stays
    // here.
    std::string states = R"({"name": "none"})";
    std::string transitions;
    const char* names[] = {"son", "sister", "mom", "dad"};
    // Counts from 1 because 0 means no character; the name is therefore taken at k - 1.
    for (int k = 1; k <= 4; ++k) {
        const std::string n = names[k - 1];
        // Opens a JSON string without closing it. Each use below adds the rest and the closing
        // quote, as in "sprites/characters/son_idle.svg".
        const std::string sprite = "\"sprites/characters/" + n;
        states += R"(, {"name": ")" + n + R"(_idle", "clip": {"frames": [)" + sprite + R"(_idle.svg"]}})";
        states += R"(, {"name": ")" + n + R"(_move", "clip": {"frameRate": 8, "frames": [)" + sprite + R"(_move_0.svg", )" +
                  sprite + R"(_move_1.svg"]}})";
        states += R"(, {"name": ")" + n + R"(_fly", "clip": {"frames": [)" + sprite + R"(_fly.svg"]}})";
        const std::string who = R"({"parameter": "Character", "mode": "Equals", "value": )" + std::to_string(k) + "}";
        // The three entries of a character exclude each other: fly needs isFly, move needs isMove
        // without isFly, idle needs neither. For any Character from 1 to 4 exactly one of the
        // twelve matches, so their order in the file does not matter. Only the very first entry
        // goes without a leading comma.
        transitions += std::string(transitions.empty() ? "" : ", ") + R"({"from": "Any State", "to": ")" + n +
                       R"(_fly", "conditions": [)" + who + R"(, {"parameter": "isFly", "mode": "True"}]})";
        transitions += R"(, {"from": "Any State", "to": ")" + n + R"(_move", "conditions": [)" + who +
                       R"(, {"parameter": "isFly", "mode": "False"}, {"parameter": "isMove", "mode": "True"}]})";
        transitions += R"(, {"from": "Any State", "to": ")" + n + R"(_idle", "conditions": [)" + who +
                       R"(, {"parameter": "isFly", "mode": "False"}, {"parameter": "isMove", "mode": "False"}]})";
    }
    return R"({"parameters": [{"name": "Character", "type": "int", "default": 0},
                              {"name": "isMove", "type": "bool", "default": false},
                              {"name": "isFly", "type": "bool", "default": false}],
               "defaultState": "none", "states": [)" + states + R"(], "transitions": [)" + transitions + "]}";
}

TEST_F(Transitions, CharacterControllerShowsEachCharactersThreeLooks) {
    const std::filesystem::path shipped = std::filesystem::path(SKYLINE_TEST_ASSETS) / "sprites" / "characters";
    // The controller names its sprites by relative path, so the shipped files are copied under the
    // fixture's root. The folders must exist first, as copy_file does not create them.
    std::filesystem::create_directories(fx.root / "sprites" / "characters");
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        std::filesystem::copy_file(entry.path(), fx.root / "sprites" / "characters" / entry.path().filename());
    Animator* a = fx.MakeAnimated(Load(CharacterController()));
    // The result of Load went straight into MakeAnimated, so a controller that failed to load is
    // caught here.
    ASSERT_NE(a->controller(), nullptr);
    a->Update(0.0f);
    EXPECT_TRUE(a->IsInState("none"));

    const char* names[] = {"son", "sister", "mom", "dad"};
    for (int k = 1; k <= 4; ++k) {
        // Each look is turned into a std::string so that the comparisons below compare text and
        // not pointers.
        for (const std::string look : {"idle", "move", "fly"}) {
            const std::string state = std::string(names[k - 1]) + "_" + look;
            SCOPED_TRACE(state);
            a->SetInteger("Character", k);
            a->SetBool("isMove", look == "move");
            a->SetBool("isFly", look == "fly");
            // One short frame must be enough to go from any look to any other. It is also short
            // enough to stay on the first frame of the run cycle: 8 / 60 is about 0.13, so index
            // 0.
            a->Update(1.0f / 60.0f);
            EXPECT_TRUE(a->IsInState(state));
            EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/characters/" + state + (look == "move" ? "_0" : "") + ".svg");
        }
    }
    // Flying wins over moving; the run cycle alternates at 8 frames a second.
    a->SetInteger("Character", 2);
    a->SetBool("isMove", true);
    a->SetBool("isFly", true);
    a->Update(0.0f);
    EXPECT_TRUE(a->IsInState("sister_fly"));
    a->SetBool("isFly", false);
    a->Update(0.0f);
    // The update before entered sister_move at time 0. Now 0.125 * 8 = 1 gives the second frame,
    // and another 0.125 s gives 2, which wraps to the first. This works only because the Any State
    // entry, whose conditions still hold, does not restart the state by default.
    a->Update(0.125f);
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/characters/sister_move_1.svg");
    a->Update(0.125f);
    EXPECT_EQ(test::AnimFixture::Shown(*a), "sprites/characters/sister_move_0.svg");

    // Character was 2 and isMove true, so without the parameter reset the next update would lead
    // back to sister_move.
    a->Rebind();
    a->Update(0.0f);
    EXPECT_TRUE(a->IsInState("none"));
    EXPECT_EQ(a->GetInteger("Character"), 0);
}

}  // namespace
