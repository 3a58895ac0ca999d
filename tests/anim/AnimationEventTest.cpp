/*
 * Checks when clip events fire, in what order, with which argument and on which components. A clip
 * with events is put on an animated object, usually next to a probe that records its calls, and
 * the animator is stepped by hand. Events fire during Update, so a handler runs in the middle of a
 * step and may destroy itself, rebind the animator or throw; the later tests pin down what happens
 * to the rest of that step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestSupport.h"

using engine::Animator;
using engine::AnimatorController;
using ::testing::ElementsAre;
using test::AnimEventProbe;

namespace {

class Events : public ::testing::Test {
protected:
    test::AnimFixture fx;
    int files = 0;

    // One state playing a clip of `length` seconds with the given events.
    AnimatorController* Clip(const std::string& events, bool loop = true, float length = 1.0f) {
        return fx.Load("e" + std::to_string(files++) + ".json",
                       std::string(R"({"defaultState": "S", "states": [{"name": "S", "loop": )") + (loop ? "true" : "false") +
                           R"(, "clip": {"length": )" + std::to_string(length) + R"(, "events": [)" + events + "]}}]}");
    }
    std::pair<Animator*, AnimEventProbe*> Make(AnimatorController* controller) {
        Animator* a = fx.MakeAnimated(controller);
        // The probe must sit on the animator's own object, since components on children do not get
        // the events.
        auto* probe = a->gameObject().AddComponent<AnimEventProbe>();
        return {a, probe};
    }
};

TEST_F(Events, FireOnceEachTimeTheClipPassesThem) {
    struct Case {
        const char* what;
        bool loop;
        float eventTime;
        std::vector<float> steps;
        std::vector<size_t> countAfterEach;
    };
    // A step covers the time after its start up to and including its end, so landing on 0.5 fires
    // once and a zero step from there adds nothing. Across the wrap, 0.95 + 0.2 = 1.15 passes the
    // event at 1.1 for a second call. A step of 3.05 passes 0.5, 1.5 and 2.5, hence three.
    const Case cases[] = {
        {"passes once per loop", true, 0.5f, {0.4f, 0.2f, 0.2f, 0.7f}, {0, 1, 1, 2}},
        {"across the wrap", true, 0.1f, {0.95f, 0.2f}, {1, 2}},
        {"at the very end of a loop", true, 1.0f, {0.9f, 0.2f, 0.95f}, {0, 1, 2}},
        {"a big step fires every pass", true, 0.5f, {3.05f}, {3}},
        {"not looping: only once", false, 0.5f, {3.05f, 2.0f}, {1, 1}},
        {"not looping, at its end", false, 1.0f, {0.6f, 0.6f, 5.0f}, {0, 1, 1}},
        {"zero steps fire nothing new", true, 0.5f, {0.5f, 0.0f, 0.0f}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [a, probe] = Make(Clip(R"({"time": )" + std::to_string(c.eventTime) + R"(, "method": "Step"})", c.loop));
        a->Update(0.0f);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            a->Update(c.steps[i]);
            EXPECT_EQ(probe->calls.size(), c.countAfterEach[i]) << "after step " << i;
        }
    }
}

TEST_F(Events, EventAtTimeZeroFiresWhenTheStateIsEntered) {
    AnimatorController* controller = fx.Load("enter.json", R"({"defaultState": "A",
      "parameters": [{"name": "go", "type": "trigger"}],
      "states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 0, "method": "Count", "arg": 1}]}},
                 {"name": "B", "clip": {"length": 1, "events": [{"time": 0, "method": "Count", "arg": 2}]}}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "Trigger"}]}]})");
    auto [a, probe] = Make(controller);
    a->Update(0.0f);
    // A second zero step stays at time 0 but does not enter the state again, so there is no second
    // call.
    a->Update(0.0f);
    EXPECT_THAT(probe->calls, ElementsAre("Count:1"));
    a->Update(0.5f);
    a->Update(0.5f);  // the next loop starts
    EXPECT_THAT(probe->calls, ElementsAre("Count:1", "Count:1"));
    a->SetTrigger("go");
    a->Update(0.1f);  // enters B within this update
    EXPECT_THAT(probe->calls, ElementsAre("Count:1", "Count:1", "Count:2"));
    // Rebind goes back to A as if newly started, so its event at time 0 fires again. A trigger
    // still set would have led on to B and added Count:2.
    a->Rebind();
    a->Update(0.0f);
    EXPECT_THAT(probe->calls, ElementsAre("Count:1", "Count:1", "Count:2", "Count:1"));
}

TEST_F(Events, FixedArgumentIsParsedForTheMethod) {
    auto [a, probe] = Make(Clip(R"({"time": 0.1, "method": "Say", "arg": "hi"},
                                   {"time": 0.2, "method": "Count", "arg": 3},
                                   {"time": 0.3, "method": "Scale", "arg": 0.5},
                                   {"time": 0.4, "method": "Flag", "arg": true},
                                   {"time": 0.5, "method": "Step"})"));
    a->Update(0.0f);
    a->Update(0.6f);
    EXPECT_THAT(probe->calls, ElementsAre("Say:hi", "Count:3", "Scale:" + std::to_string(0.5f), "Flag:true", "Step"));
}

TEST_F(Events, FireInTimeOrderWhateverTheFileOrder) {
    auto [a, probe] = Make(Clip(R"({"time": 0.2, "method": "Count", "arg": 2}, {"time": 0.1, "method": "Count", "arg": 1})"));
    a->Update(0.0f);
    // 1.15 s passes 0.1 and 0.2, wraps to 0.15 and so passes 0.1 once more, but not 0.2.
    a->Update(1.15f);
    EXPECT_THAT(probe->calls, ElementsAre("Count:1", "Count:2", "Count:1"));
}

TEST_F(Events, EveryComponentOfTheObjectWithTheMethodIsCalled) {
    auto [a, probe] = Make(Clip(R"({"time": 0.5, "method": "Step"})"));
    auto* listener = a->gameObject().AddComponent<test::AnimEventListener>();
    auto* second = a->gameObject().AddComponent<AnimEventProbe>();
    auto* onChild = fx.rt->Make("Child", &a->gameObject())->AddComponent<AnimEventProbe>();
    a->Update(0.0f);
    a->Update(0.6f);
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(second->calls.size(), 1u);
    EXPECT_EQ(listener->steps, 1);
    EXPECT_TRUE(onChild->calls.empty());
}

TEST_F(Events, AHandlerThatDestroysItselfDoesNotRobTheNextComponent) {
    auto [a, probe] = Make(Clip(R"({"time": 0.5, "method": "Step"})"));
    auto* second = a->gameObject().AddComponent<AnimEventProbe>();
    // A plain copy, because a structured binding such as probe cannot be captured by a lambda
    // before C++20.
    AnimEventProbe* first = probe;
    probe->onStep = [first] { engine::Object::DestroyImmediate(first); };
    a->Update(0.0f);
    a->Update(0.6f);
    // The second probe was added after the destroyed one. If the component list shrank during the
    // event, the walk over it could skip this one.
    EXPECT_EQ(second->calls.size(), 1u);
    EXPECT_EQ(a->gameObject().GetComponent<AnimEventProbe>(), second);  // swept once the event is done
}

TEST_F(Events, EventNobodyReceivesIsReportedOnce) {
    // Loading accepts Step because a behaviour type has it, but this object has no such component.
    // 3 s passes the event three times, and one warning is expected.
    Animator* a = fx.MakeAnimated(Clip(R"({"time": 0.5, "method": "Step"})"));
    engine::LogCapture log;
    a->Update(0.0f);
    a->Update(3.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("'Step'"));
}

// A handler may rebind the animator (a reset on the last frame of a clip): the rest of that step is dropped.
TEST_F(Events, HandlerThatRebindsEndsTheStep) {
    AnimatorController* controller = fx.Load("rebind.json", R"({"defaultState": "A",
      "parameters": [{"name": "go", "type": "bool"}],
      "states": [{"name": "A"},
                 {"name": "B", "clip": {"length": 1, "events": [{"time": 0.25, "method": "Step"},
                                                                {"time": 0.3, "method": "Count", "arg": 9}]}}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "True"}]}]})");
    auto [a, probe] = Make(controller);
    Animator* animator = a;
    probe->onStep = [animator] {
        // This runs inside the outer Update(0.5). The inner calls put the animator back in A, so
        // the outer step must not go on with B's event at 0.3.
        animator->Rebind();
        animator->Update(0.0f);
    };
    a->SetBool("go", true);
    a->Update(0.0f);
    ASSERT_TRUE(a->IsInState("B"));
    a->Update(0.5f);
    EXPECT_THAT(probe->calls, ElementsAre("Step"));
    EXPECT_TRUE(a->IsInState("A"));
    // Rebind also resets the parameters; with go still true, the inner Update would have gone to B
    // again.
    EXPECT_FALSE(a->GetBool("go"));
}

TEST_F(Events, HandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    auto [a, probe] = Make(Clip(R"({"time": 0.1, "method": "Fail"}, {"time": 0.2, "method": "Step"})"));
    // Quiet is a global switch, so it is turned back off below before the checks. The capture
    // still receives the error.
    engine::Log::SetQuiet(true);
    engine::LogCapture log;
    a->Update(0.0f);
    a->Update(0.5f);
    engine::Log::SetQuiet(false);
    EXPECT_THAT(probe->calls, ElementsAre("Step"));
    EXPECT_TRUE(log.Contains("event handler failed", engine::LogLevel::Error));
}

}  // namespace
