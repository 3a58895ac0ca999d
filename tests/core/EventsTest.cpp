/*
 * Exercises engine::Action as an ordered list of callbacks whose contents change between invokes
 * and in the middle of them. The listeners write to local vectors or counters, and the tests
 * compare that record after the invokes. The parameterised suite builds one four-listener list and
 * lets its second listener change it in a different way per table row, checking the running invoke
 * apart from the one that follows.
 */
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
    // Destroying the owner's object silences its listener without a Remove call: the next invoke
    // yields a3 and c3 but no owned3.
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

namespace {

// A listener that changes the list while it is invoked: the others are called exactly as the
// list stood when the invoke began.
struct ChangeCase {
    const char* name;
    void (*change)(engine::Action<>& action, engine::ListenerId self, engine::ListenerId next,
                   std::vector<std::string>& calls);
    std::vector<std::string> firstInvoke;
    std::vector<std::string> secondInvoke;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ListenerListChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ListenerListChanges, CallsTheRestAsTheyStood) {
    engine::Action<> action;
    std::vector<std::string> calls;
    // The lambda captures both ids by reference because neither exists yet when it is created;
    // they are filled in before the first Invoke.
    engine::ListenerId first = 0, second = 0;
    action.Add([&] { calls.push_back("zero"); });
    first = action.Add([&] {
        calls.push_back("first");
        GetParam().change(action, first, second, calls);
    });
    second = action.Add([&] { calls.push_back("second"); });
    action.Add([&] { calls.push_back("third"); });
    action.Invoke();
    EXPECT_EQ(calls, GetParam().firstInvoke);
    calls.clear();
    action.Invoke();
    EXPECT_EQ(calls, GetParam().secondInvoke);
}

// A removal counts at once for a listener not reached yet, so RemovesTheNext loses "second" in the
// first invoke already. An addition waits, so "added" appears in the second invoke only.
const ChangeCase kChanges[] = {
    {"RemovesItself",
     [](engine::Action<>& a, engine::ListenerId self, engine::ListenerId, std::vector<std::string>&) { a.Remove(self); },
     {"zero", "first", "second", "third"},
     {"zero", "second", "third"}},
    {"RemovesTheNext",
     [](engine::Action<>& a, engine::ListenerId, engine::ListenerId next, std::vector<std::string>&) { a.Remove(next); },
     {"zero", "first", "third"},
     {"zero", "first", "third"}},
    {"AddsOne",
     [](engine::Action<>& a, engine::ListenerId, engine::ListenerId, std::vector<std::string>& calls) {
         // The count is 4 only before the addition, so the second invoke does not add another
         // listener.
         if (a.Count() == 4) a.Add([&calls] { calls.push_back("added"); });
     },
     {"zero", "first", "second", "third"},
     {"zero", "first", "second", "third", "added"}},
};

INSTANTIATE_TEST_SUITE_P(Table, ListenerListChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ListenerList, ARemovalInsideANestedInvokeIsSweptOnceBothEnd) {
    engine::Action<> action;
    int outer = 0, inner = 0, depth = 0;
    engine::ListenerId self = 0;
    self = action.Add([&] {
        ++outer;
        // Trace: the outer call makes outer 1 and nests; the nested walk makes outer 2, removes
        // self and makes inner 1. Back outside, self is removed a second time, which must be
        // harmless, and the outer walk goes on to make inner 2.
        if (depth++ == 0) action.Invoke();  // the same list, walked inside its own walk
        action.Remove(self);
    });
    action.Add([&] { ++inner; });
    action.Invoke();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(action.Count(), 1u);
    action.Invoke();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 3);
}

}  // namespace
