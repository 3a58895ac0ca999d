/*
 * Checks how a controller's JSON becomes parameters, states, clips and transitions, and what is
 * refused while loading. A load either gives a finished controller, where state names have become
 * indexes and clips have become pointers, or returns nullptr with an error text. The valid files
 * come first, together with the sharing of clip files and the rule for clip length. After them a
 * table of broken files pins the error texts, followed by a broken clip file, text that is not
 * JSON and a wrong folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestSupport.h"

using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::AnimatorTransition;
using ::testing::HasSubstr;

namespace {

class ControllerFiles : public ::testing::Test {
protected:
    test::AnimFixture fx;
};

TEST_F(ControllerFiles, ReadsParametersStatesAndTransitions) {
    // Any State's transition is listed before Walk's own, so the order checked at the end comes
    // from the file. The second transition has no conditions and is accepted because it has an
    // exit time.
    AnimatorController* c = fx.Load("full.json", R"({
      "parameters": [{"name": "Character", "type": "int", "default": 3},
                     {"name": "Action", "type": "float", "default": 1.5},
                     {"name": "isMove", "type": "bool", "default": true},
                     {"name": "Hit", "type": "trigger"}],
      "defaultState": "Walk",
      "states": [{"name": "Idle"},
                 {"name": "Walk", "speed": 0.5, "loop": false, "clip": {"frameRate": 4, "frames": )" +
                                        test::FramesJson(2) + R"(}}],
      "transitions": [{"from": "Any State", "to": "Idle", "canTransitionToSelf": true,
                       "conditions": [{"parameter": "Hit", "mode": "Trigger"}]},
                      {"from": "Walk", "to": "Idle", "hasExitTime": true, "exitTime": 0.75}]
    })");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->parameters.size(), 4u);
    EXPECT_EQ(c->parameters[0].defaultValue.intValue, 3);
    EXPECT_FLOAT_EQ(c->parameters[1].defaultValue.floatValue, 1.5f);
    EXPECT_TRUE(c->parameters[2].defaultValue.boolValue);
    EXPECT_EQ(c->parameters[3].type, AnimatorParameterType::Trigger);
    // The default state is kept as an index into states, and Walk is the second entry.
    EXPECT_EQ(c->defaultState, 1);
    EXPECT_EQ(c->states[0].clip, nullptr);
    EXPECT_FLOAT_EQ(c->states[1].speed, 0.5f);
    EXPECT_FALSE(c->states[1].loop);
    ASSERT_NE(c->states[1].clip, nullptr);
    EXPECT_FLOAT_EQ(c->states[1].clip->length, 0.5f);  // two frames at 4 per second
    ASSERT_EQ(c->transitions.size(), 2u);
    // Any State is not an entry in states, so from holds a special value instead of an index.
    EXPECT_EQ(c->transitions[0].from, AnimatorTransition::kAnyState);
    EXPECT_TRUE(c->transitions[0].canTransitionToSelf);
    EXPECT_FLOAT_EQ(c->transitions[1].exitTime, 0.75f);
    // Walk may leave by both, in file order; Idle only by Any State's.
    ASSERT_EQ(c->TransitionsFrom(1).size(), 2u);
    // The list holds pointers into c->transitions, so growing or reordering that vector after
    // loading would leave them wrong. For Walk it merges Any State's transition with its own.
    EXPECT_EQ(c->TransitionsFrom(1)[0], &c->transitions[0]);
    EXPECT_EQ(c->TransitionsFrom(0).size(), 1u);
}

TEST_F(ControllerFiles, ClipFileIsSharedBetweenControllers) {
    fx.Write("anim/clips/walk.json", R"({"frameRate": 10, "frames": )" + test::FramesJson(3) + "}");
    const std::string controller = R"({"defaultState": "Walk", "states": [{"name": "Walk", "clip": "anim/clips/walk.json"}]})";
    AnimatorController* a = fx.Load("a.json", controller);
    AnimatorController* b = fx.Load("b.json", controller);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->states[0].clip, nullptr);
    // Compares pointers, not contents: both controllers must use one loaded clip, so a change made
    // to it through one would show in the other.
    EXPECT_EQ(a->states[0].clip, b->states[0].clip);
    EXPECT_EQ(a->states[0].clip->frames.size(), 3u);
    EXPECT_FLOAT_EQ(a->states[0].clip->length, 0.3f);
}

TEST_F(ControllerFiles, ClipLengthIsTheLastFrameKeyOrEventUnlessGiven) {
    struct Case {
        const char* clip;
        float length;
    };
    // Without a given length the latest end wins. Three frames end at 3 / 4 = 0.75 s. One frame
    // ends at 0.25 s, but the track's last key is at 2, so the length is 2. A given length of 3
    // stands although the frame ends at 0.25 s, and a single key at 0 gives a length of 0, which
    // is accepted.
    const Case cases[] = {
        {R"({"frameRate": 4, "frames": ["sprites/f0.svg", "sprites/f1.svg", "sprites/f2.svg"]})", 0.75f},
        {R"({"frameRate": 4, "frames": ["sprites/f0.svg"],
             "tracks": [{"property": "localRotation", "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 90}]}]})", 2.0f},
        {R"({"events": [{"time": 1.25, "method": "Step"}]})", 1.25f},
        {R"({"length": 3, "frameRate": 4, "frames": ["sprites/f0.svg"]})", 3.0f},
        {R"({"tracks": [{"property": "localScale", "keys": [{"time": 0, "value": [1, 1]}]}]})", 0.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        AnimatorController* controller =
            fx.Load("len" + std::to_string(n++) + ".json",
                    std::string(R"({"defaultState": "S", "states": [{"name": "S", "clip": )") + c.clip + "}]}");
        ASSERT_NE(controller, nullptr);
        EXPECT_FLOAT_EQ(controller->states[0].clip->length, c.length);
    }
}

// Each broken file gives one error that names the file, the JSON path and the problem.
TEST_F(ControllerFiles, BrokenFilesNameFilePathAndProblem) {
    // A working frame list for the event cases, so that the event is the one thing wrong in them.
    const std::string frames = test::FramesJson(1);
    struct Case {
        const char* what;
        std::string json;
        // Indexes count from 0, so $.transitions[0].to is the target of the first transition.
        const char* path;
        const char* message;
    };
    // A file should have just one fault, or a different check could answer first. So the unknown
    // source state has an exit time, which spares it the error for a transition with no condition.
    // Equal key times of 0.5 count as not rising. A float parameter refuses Equals and takes
    // Greater or Less. The event cases are checked against the methods of known behaviour types,
    // so they depend on AnimEventProbe and its Count(int) being visible to reflection.
    const Case cases[] = {
        {"unknown target state", R"({"defaultState": "A", "states": [{"name": "A"}],
            "parameters": [{"name": "go", "type": "bool"}],
            "transitions": [{"from": "A", "to": "Nowhere", "conditions": [{"parameter": "go", "mode": "True"}]}]})",
         "$.transitions[0].to", "unknown state 'Nowhere'"},
        {"unknown source state", R"({"defaultState": "A", "states": [{"name": "A"}],
            "transitions": [{"from": "Elsewhere", "to": "A", "hasExitTime": true}]})",
         "$.transitions[0].from", "unknown state 'Elsewhere'"},
        {"unknown default state", R"({"defaultState": "Missing", "states": [{"name": "A"}]})", "$.defaultState",
         "unknown state 'Missing'"},
        {"unknown parameter", R"({"defaultState": "A", "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "speed", "mode": "Greater", "value": 1}]}]})",
         "$.transitions[0].conditions[0].parameter", "unknown parameter 'speed'"},
        {"unknown property", R"({"defaultState": "A", "states": [{"name": "A", "clip":
            {"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1}]}]}}]})",
         "$.states[0].clip.tracks[0].property", "unknown property 'alpha'"},
        {"bad parameter type", R"({"defaultState": "A", "states": [{"name": "A"}],
            "parameters": [{"name": "x", "type": "double"}]})",
         "$.parameters[0].type", "unknown parameter type 'double'"},
        {"mode that does not fit the type", R"({"defaultState": "A", "states": [{"name": "A"}, {"name": "B"}],
            "parameters": [{"name": "Action", "type": "float"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Action", "mode": "Equals", "value": 1}]}]})",
         "$.transitions[0].conditions[0].mode", "use Greater or Less"},
        {"condition value of the wrong type", R"({"defaultState": "A", "states": [{"name": "A"}, {"name": "B"}],
            "parameters": [{"name": "Character", "type": "int"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Character", "mode": "Equals", "value": "two"}]}]})",
         "$.transitions[0].conditions[0].value", "expected an integer"},
        {"default of the wrong type", R"({"defaultState": "A", "states": [{"name": "A"}],
            "parameters": [{"name": "isFly", "type": "bool", "default": 1}]})",
         "$.parameters[0].default", "expected true or false"},
        {"missing sprite", R"({"defaultState": "A", "states": [{"name": "A", "clip":
            {"frames": ["sprites/f0.svg", "sprites/nope.svg"]}}]})",
         "$.states[0].clip.frames[1]", "'sprites/nope.svg' names no file"},
        {"missing event method", R"({"defaultState": "A", "states": [{"name": "A", "clip":
            {"frames": )" + frames + R"(, "events": [{"time": 0, "method": "NoSuchMethodAnywhere"}]}}]})",
         "$.states[0].clip.events[0].method", "no behaviour has a method 'NoSuchMethodAnywhere'"},
        {"event argument that fits no method", R"({"defaultState": "A", "states": [{"name": "A", "clip":
            {"frames": )" + frames + R"(, "events": [{"time": 0, "method": "Count", "arg": "many"}]}}]})",
         "$.states[0].clip.events[0].arg", "AnimEventProbe.Count (int)"},
        {"misspelt key", R"({"defaultState": "A", "states": [{"name": "A", "lop": false}]})", "$.states[0]",
         "unknown key 'lop'"},
        {"key times that do not rise", R"({"defaultState": "A", "states": [{"name": "A", "clip":
            {"tracks": [{"property": "localRotation", "keys": [{"time": 0.5, "value": 0}, {"time": 0.5, "value": 9}]}]}}]})",
         "$.states[0].clip.tracks[0].keys[1].time", "key times must rise"},
        {"event past the given length", R"({"defaultState": "A", "states": [{"name": "A", "clip":
            {"length": 1, "events": [{"time": 2, "method": "Step"}]}}]})",
         "$.states[0].clip.events[0]", "past the clip's length"},
        {"transition that would fire every frame", R"({"defaultState": "A", "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B"}]})",
         "$.transitions[0]", "needs a condition or an exit time"},
        {"exit time from Any State", R"({"defaultState": "A", "states": [{"name": "A"}],
            "transitions": [{"from": "Any State", "to": "A", "hasExitTime": true}]})",
         "$.transitions[0].hasExitTime", "no exit time"},
        {"two states of one name", R"({"defaultState": "A", "states": [{"name": "A"}, {"name": "A"}]})",
         "$.states[1].name", "a second state named 'A'"},
        {"negative speed", R"({"defaultState": "A", "states": [{"name": "A", "speed": -1}]})", "$.states[0].speed",
         "must not be negative"},
        {"no states", R"({"defaultState": "A", "states": []})", "$.states", "at least one state"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "broken" + std::to_string(n++) + ".json";
        // Declared inside the loop, so text left from an earlier case cannot satisfy a later one.
        std::string error;
        EXPECT_EQ(fx.Load(file, c.json, &error), nullptr);
        // The colon after the path matters: it stops $.states[0] from also matching an error at
        // $.states[0].speed.
        EXPECT_THAT(error, HasSubstr("anim/" + file + ": " + c.path + ": "));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
}

TEST_F(ControllerFiles, BrokenClipFileIsNamedWithTheStateThatUsesIt) {
    // The length of a run of frames is their count divided by the frame rate, so a rate of 0 has
    // no meaning and is refused.
    fx.Write("anim/clips/bad.json", R"({"frameRate": 0, "frames": ["sprites/f0.svg"]})");
    std::string error;
    EXPECT_EQ(fx.Load("uses_bad.json", R"({"defaultState": "A", "states": [{"name": "A", "clip": "anim/clips/bad.json"}]})",
                      &error),
              nullptr);
    // The clip file's error, with its own file name and path, is appended to the place in the
    // controller that names it, so both files can be found.
    EXPECT_THAT(error, HasSubstr("anim/uses_bad.json: $.states[0].clip: clip file: anim/clips/bad.json: $.frameRate: "
                                 "must be above 0"));
}

TEST_F(ControllerFiles, NotJsonAndFilesOutsideAnimAreRefused) {
    std::string error;
    // The text breaks off inside the states array, so there is no document to point into, and the
    // checks ask for the file name and the problem.
    EXPECT_EQ(fx.Load("garbage.json", "{\"states\": [", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("anim/garbage.json"));
    EXPECT_THAT(error, HasSubstr("not valid JSON"));

    // The content is valid, so the folder is the only reason left for refusing it.
    fx.Write("elsewhere/c.json", R"({"defaultState": "A", "states": [{"name": "A"}]})");
    // Goes straight to the asset loader, because the fixture's Load puts its files under anim/.
    EXPECT_EQ((*fx.rt)->assets().Load<AnimatorController>("elsewhere/c.json", error), nullptr);
    EXPECT_THAT(error, HasSubstr("live in anim/"));
}

}  // namespace
