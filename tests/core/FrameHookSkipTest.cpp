#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "support/TestRuntime.h"

// The runtime passes over behaviours whose class leaves a frame hook empty. Every class that
// does fill one in must still get it, in the live list's order, and the other hooks and app events
// must still reach the classes that fill in none.

namespace test {
namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Fills in no frame hook, but listens to app events.
class Quiet : public engine::Behaviour {
    ENGINE_TYPE(Quiet, engine::Behaviour)
public:
    void OnApplicationFocus(bool focus) override { Calls().push_back(focus ? "Quiet:Focus" : "Quiet:Blur"); }
};

// Private overrides, as ENGINE_TYPE leaves them.
class Ticker : public engine::Behaviour {
    ENGINE_TYPE(Ticker, engine::Behaviour)
    void FixedUpdate() override { Calls().push_back(label + ":Fixed"); }
    void Update() override { Calls().push_back(label + ":Update"); }

public:
    std::string label = "T";
};

// Fills in LateUpdate only, publicly.
class Latecomer : public engine::Behaviour {
    ENGINE_TYPE(Latecomer, engine::Behaviour)
public:
    void LateUpdate() override { Calls().push_back("L:Late"); }
};

// Registered, inherits Ticker's hooks without declaring any.
class TickerChild : public Ticker {
    ENGINE_TYPE(TickerChild, Ticker)
};

// Not registered: its type reads as Quiet's, which has no Update.
class Unregistered : public Quiet {
public:
    void Update() override { Calls().push_back("U:Update"); }
};

ENGINE_REGISTER(Quiet) {}
ENGINE_REGISTER(Ticker) {}
ENGINE_REGISTER(Latecomer) {}
ENGINE_REGISTER(TickerChild) {}

TEST(FrameHooks, EachClassNamesTheHooksItFillsIn) {
    struct Case {
        const engine::TypeInfo& type;
        std::uint8_t hooks;
    };
    const Case cases[] = {
        {Quiet::StaticType(), 0},
        {Ticker::StaticType(), engine::kFixedUpdateHook | engine::kUpdateHook},
        {Latecomer::StaticType(), engine::kLateUpdateHook},
        {TickerChild::StaticType(), engine::kFixedUpdateHook | engine::kUpdateHook},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.frameHooks, c.hooks) << c.type.name;
}

class FrameHookSkip : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    TestRuntime rt;
};

TEST_F(FrameHookSkip, EveryFilledInHookRunsInListOrderAmongSkippedOnes) {
    engine::GameObject* go = rt.Make("Go");
    go->AddComponent<Quiet>();
    go->AddComponent<Ticker>()->label = "A";
    go->AddComponent<Latecomer>();
    go->AddComponent<Quiet>();
    go->AddComponent<TickerChild>()->label = "B";
    go->AddComponent<Unregistered>();
    rt.FixedFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A:Fixed", "B:Fixed", "A:Update", "B:Update", "U:Update", "L:Late"}));
}

TEST_F(FrameHookSkip, ABehaviourWithoutFrameHooksStillGetsAppEvents) {
    rt.Make("Go")->AddComponent<Quiet>();
    rt->SendApplicationFocus(false);
    rt->SendApplicationFocus(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Quiet:Blur", "Quiet:Focus"}));
}

}  // namespace
}  // namespace test
