#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Events.h"
#include "support/TestRuntime.h"

namespace {

TEST(ListenerList, CallsInOrderAndSkipsDestroyedOwners) {
    test::TestRuntime rt;
    engine::Action<int> action;
    std::vector<std::string> calls;
    auto* owner = rt.Make("Owner")->AddComponent<test::Probe>();
    action.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    action.Add(owner, [&](int v) { calls.push_back("owned" + std::to_string(v)); });
    const auto id = action.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    action.Invoke(1);
    action.InvokeOne(id, 2);
    engine::Object::DestroyImmediate(&owner->gameObject());
    action.Invoke(3);
    action.Remove(id);
    action.Invoke(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "owned1", "c1", "c2", "a3", "c3", "a4"}));
}

TEST(ListenerList, ClearingFromInsideAListenerIsSafe) {
    engine::Action<> action;
    int calls = 0;
    action.Add([&] {
        ++calls;
        action.Clear();
    });
    action.Add([&] { ++calls; });
    action.Invoke();
    action.Invoke();
    EXPECT_EQ(calls, 1);
}

}  // namespace
