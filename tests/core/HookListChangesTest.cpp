/*
 * Drives the runtime's walks over components, live behaviours, routines and scene roots while a
 * hook alters the list being walked. A test sets onHook on a Probe, triggers the walk by
 * activating, ending or running frames, and then reads the static journal, where entries have the
 * form "label:hook". The usual rule under test is that bystanders get each hook exactly once,
 * whatever a neighbour does. The journal is emptied by each TakeJournal, so a call right before
 * the step under test discards the setup's entries.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Component.h"
#include "support/TestRuntime.h"

// Hooks that change the very list the runtime is walking to call them: components of an object,
// the live behaviours, the routines, the roots of an unloading scene.

using engine::GameObject;
using engine::Json;
using engine::Object;
using test::Probe;

namespace {

// Swapping with an empty vector hands over the entries and clears the journal in one go, so the
// next call returns just what was logged since.
std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(Probe::Journal());
    return out;
}

size_t Count(const std::vector<std::string>& journal, const std::string& entry) {
    return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
}

class HookListChanges : public ::testing::Test {
protected:
    void SetUp() override { Probe::Journal().clear(); }

    // An inactive object with probes A, B, C; activate it to run their hooks.
    GameObject* ThreeProbes() {
        GameObject* go = rt.Make("Go");
        // Switching the object off before the probes are added holds back their Awake, which lets
        // a test set onHook first and catch that hook too.
        go->SetActive(false);
        for (const char* label : {"A", "B", "C"}) go->AddComponent<Probe>()->label = label;
        return go;
    }
    // The index refers to the list as it is now: once A has been destroyed, index 0 is B. The cast
    // needs every component on the object to be a Probe.
    static Probe* Get(GameObject* go, size_t i) { return static_cast<Probe*>(go->components()[i].get()); }

    test::TestRuntime rt;
};

// How a scene ends for the three probes: their object destroyed now, or their scene unloaded.
struct EndCase {
    const char* name;
    void (*end)(test::TestRuntime& rt, GameObject* go);
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HookListChangesAtTheEnd : public HookListChanges, public ::testing::WithParamInterface<EndCase> {};

const EndCase kEnds[] = {
    {"DestroyImmediate", [](test::TestRuntime&, GameObject* go) { Object::DestroyImmediate(go); }},
    {"SceneUnload",
     [](test::TestRuntime& rt, GameObject*) {
         // Loading another scene unloads the active one, and the probes' object with it. A failed
         // ASSERT returns from this lambda only, so the calling test still runs on to its own
         // checks.
         ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(R"({"objects": []})"), "Next"));
     }},
};

TEST_P(HookListChangesAtTheEnd, OnDestroyThatAddsComponentsLeavesTheWalkWhole) {
    GameObject* go = ThreeProbes();
    go->SetActive(true);
    // Enough additions to move the component list's storage.
    Get(go, 0)->onHook = [](Probe& self, const char* hook) {
        if (std::string(hook) != "OnDestroy") return;
        for (int i = 0; i < 40; ++i) self.gameObject().AddComponent<Probe>()->label = "late";
    };
    // The reference shows that C is really gone, not just that its hook ran.
    engine::Ref<Probe> c(Get(go, 2));
    TakeJournal();
    GetParam().end(rt, go);
    const auto journal = TakeJournal();
    EXPECT_EQ(Count(journal, "A:OnDestroy"), 1u);
    EXPECT_EQ(Count(journal, "B:OnDestroy"), 1u);
    EXPECT_EQ(Count(journal, "C:OnDestroy"), 1u);
    EXPECT_EQ(Count(journal, "late:Awake"), 0u);  // added to a dying object: no hooks
    EXPECT_FALSE(c);
    // A further frame lets work left for the end of a frame run after the list has changed.
    rt.Frames(1);
}

TEST_P(HookListChangesAtTheEnd, OnDestroyThatDestroysASiblingNowReachesEveryOne) {
    GameObject* go = ThreeProbes();
    go->SetActive(true);
    Probe* b = Get(go, 1);
    // A is walked before B, so B is destroyed from outside before the walk reaches it. It must
    // still get OnDestroy once, not a second time when its turn comes, and C must not be skipped.
    Get(go, 0)->onHook = [b](Probe&, const char* hook) {
        if (std::string(hook) == "OnDestroy") Object::DestroyImmediate(b);
    };
    TakeJournal();
    GetParam().end(rt, go);
    const auto journal = TakeJournal();
    EXPECT_EQ(Count(journal, "A:OnDestroy"), 1u);
    EXPECT_EQ(Count(journal, "B:OnDestroy"), 1u);
    EXPECT_EQ(Count(journal, "C:OnDestroy"), 1u);
    rt.Frames(1);
}

TEST_P(HookListChangesAtTheEnd, SiblingsStayFindableInOnDestroy) {
    GameObject* go = ThreeProbes();
    go->SetActive(true);
    Probe* a = Get(go, 0);
    const Probe* found = nullptr;
    // C is the last of the three, and GetComponent returns the first match, so finding A means
    // that components stay in the list until the whole walk is over.
    Get(go, 2)->onHook = [&found](Probe& self, const char* hook) {
        if (std::string(hook) == "OnDestroy") found = self.GetComponent<Probe>();
    };
    GetParam().end(rt, go);
    EXPECT_EQ(found, a);  // A has had its OnDestroy, and is still there for C to see
}

INSTANTIATE_TEST_SUITE_P(Ends, HookListChangesAtTheEnd, ::testing::ValuesIn(kEnds),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HookListChanges, AComponentThatDestroysItselfInAwakeDoesNotRobTheNext) {
    GameObject* go = ThreeProbes();
    // Removing A moves B from index 1 to index 0. A walk that simply stepped on to index 1 would
    // pass B over and wake only C.
    Get(go, 0)->onHook = [](Probe& self, const char* hook) {
        if (std::string(hook) == "Awake") Object::DestroyImmediate(&self);
    };
    go->SetActive(true);
    rt.Frames(1);
    const auto journal = TakeJournal();
    EXPECT_EQ(Count(journal, "A:OnEnable"), 0u);
    for (const char* hook : {":Awake", ":OnEnable", ":Start", ":Update"}) {
        EXPECT_EQ(Count(journal, std::string("B") + hook), 1u) << hook;
        EXPECT_EQ(Count(journal, std::string("C") + hook), 1u) << hook;
    }
    EXPECT_EQ(go->components().size(), 2u);
    EXPECT_EQ(go->GetComponent<Probe>()->label, "B");
}

TEST_F(HookListChanges, DestroyedDuringAWalkIsNotFoundByGetComponent) {
    GameObject* go = ThreeProbes();
    Probe* a = Get(go, 0);
    const Probe* found = nullptr;
    // B looks for a Probe right after destroying A, while the walk is still under way, so the
    // search itself has to leave out a component that is destroyed but may still hold its place in
    // the list.
    Get(go, 1)->onHook = [&](Probe& self, const char* hook) {
        if (std::string(hook) != "Awake") return;
        Object::DestroyImmediate(a);
        found = self.GetComponent<Probe>();
    };
    go->SetActive(true);
    EXPECT_EQ(found, Get(go, 0));  // B itself, now first
    EXPECT_EQ(found->label, "B");
}

// Disabled and enabled again in an earlier Update of the same frame: one Update, no more, no less.
struct ToggleCase {
    const char* name;
    // Both numbers are indices into the probes A, B, C, and equal values mean that a probe toggles
    // itself.
    size_t toggler;  // whose Update does it
    size_t toggled;
    size_t updates;  // of the toggled one in that frame
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class HookListChangesToggle : public HookListChanges, public ::testing::WithParamInterface<ToggleCase> {};

const ToggleCase kToggles[] = {
    {"AnEarlierOneTogglesALaterOne", 0, 2, 1},
    {"ALaterOneTogglesAnEarlierOne", 2, 0, 1},
    {"OneTogglesItself", 1, 1, 1},
};

TEST_P(HookListChangesToggle, KeepsItsUpdate) {
    GameObject* go = ThreeProbes();
    go->SetActive(true);
    // This frame gets Start out of the way, so the next one is an ordinary frame in which all
    // three are live.
    rt.Frames(1);
    Probe* toggled = Get(go, GetParam().toggled);
    // Switching off and on could drop the probe from the walk or list it twice. The hook removes
    // itself after one toggle, so the second measured frame runs undisturbed.
    Get(go, GetParam().toggler)->onHook = [toggled](Probe& self, const char* hook) {
        if (std::string(hook) != "Update") return;
        toggled->SetEnabled(false);
        toggled->SetEnabled(true);
        self.onHook = nullptr;
    };
    TakeJournal();
    rt.Frames(1);
    auto journal = TakeJournal();
    EXPECT_EQ(Count(journal, toggled->label + ":Update"), GetParam().updates);
    EXPECT_EQ(Count(journal, toggled->label + ":LateUpdate"), 1u);
    rt.Frames(1);
    journal = TakeJournal();
    EXPECT_EQ(Count(journal, toggled->label + ":Update"), 1u);
    // A stale or doubled entry left by the toggle would make this differ from 3.
    EXPECT_EQ(rt->LiveBehaviourCount(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Toggles, HookListChangesToggle, ::testing::ValuesIn(kToggles),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HookListChanges, ARoutineStartedInFixedUpdateWaitsForTheNextStep) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    std::vector<std::int64_t> resumedAt;
    p->onHook = [&resumedAt](Probe& self, const char* hook) {
        if (std::string(hook) != "FixedUpdate") return;
        self.onHook = nullptr;
        // The vector is passed as a parameter, not captured: the lambda object dies at the end of
        // this statement, while the coroutine keeps its parameters, here a reference to a vector
        // that outlives the routine's run.
        self.StartCoroutine([](std::vector<std::int64_t>& at) -> engine::Routine {
            for (int i = 0; i < 2; ++i) {
                at.push_back(engine::Time::fixedStepCount());
                co_await engine::NextFixedStep{};
            }
            at.push_back(engine::Time::fixedStepCount());
        }(resumedAt));
    };
    rt.FixedFrames(4);
    // The routine notes step 1 when it starts, is not resumed again within that step, and goes on
    // in steps 2 and 3. Resuming it in the step that started it would record 1 twice.
    EXPECT_EQ(resumedAt, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(HookListChanges, ARoutineWaitingForAStepFromAnUpdateResumesInTheNextStep) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    std::vector<std::int64_t> resumedAt;
    // One step passes first, so the count stands at 1 when the routine starts between frames; the
    // next step is number 2. The routine then ends, so the last frame adds nothing.
    rt.FixedFrames(1);
    p->StartCoroutine([](std::vector<std::int64_t>& at) -> engine::Routine {
        co_await engine::NextFixedStep{};
        at.push_back(engine::Time::fixedStepCount());
    }(resumedAt));
    rt.FixedFrames(2);
    EXPECT_EQ(resumedAt, (std::vector<std::int64_t>{2}));
}

TEST_F(HookListChanges, AnObjectKeptFromItsOwnOnDisableDuringAnUnloadLivesOn) {
    // Keeper stands between two other roots, so its move to the kept scene shortens the root list
    // in the middle of the unload's walk.
    ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(R"({"objects": [
        {"name": "Before"}, {"name": "Keeper", "components": [{"type": "Probe", "label": "K"}]}, {"name": "After"}
    ]})"), "First"));
    GameObject* keeper = rt->activeScene().Find("Keeper");
    auto* k = keeper->GetComponent<Probe>();
    k->onHook = [](Probe& self, const char* hook) {
        if (std::string(hook) == "OnDisable") Object::DontDestroyOnLoad(&self.gameObject());
    };
    rt.Frames(1);
    TakeJournal();
    ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(R"({"objects": [{"name": "Other"}]})"), "Second"));
    // Without this the OnDisable during Shutdown would ask to keep the object once more.
    k->onHook = nullptr;
    EXPECT_EQ(keeper->scene(), &rt->keptScene());
    EXPECT_TRUE(keeper->activeInHierarchy());
    EXPECT_TRUE(k->isActiveAndEnabled());
    rt.Frames(1);
    // The unload had already disabled the probe, so it is enabled again in the kept scene. Neither
    // Awake nor Start is repeated, and the frame that follows runs its hooks as usual.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"K:OnDisable", "K:OnEnable", "K:FixedUpdate", "K:Update", "K:LateUpdate"}));
    rt->Shutdown();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"K:Quit", "K:OnDisable", "K:OnDestroy"}));
}

TEST_F(HookListChanges, AnImmediateSwitchInsideAHookLeavesNoObjectInTheOldScene) {
    ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(R"({"objects": [
        {"name": "Switcher", "components": [{"type": "Probe", "label": "S"}], "children": [{"name": "Child"}]}
    ]})"), "First"));
    GameObject* switcher = rt->activeScene().Find("Switcher");
    GameObject* child = rt->activeScene().Find("Switcher/Child");
    // A marker that is never dereferenced. Both pointers must be null at the end, and starting
    // from a non-null value proves that the hook really assigned them.
    const engine::Scene* sceneAfter = reinterpret_cast<const engine::Scene*>(1);
    const engine::Scene* childSceneAfter = sceneAfter;
    bool switched = false;
    switcher->GetComponent<Probe>()->onHook = [&](Probe& self, const char* hook) {
        if (std::string(hook) != "Update" || switched) return;
        switched = true;
        ASSERT_TRUE(engine::Runtime::Current().LoadSceneFromJson(Json::parse(R"({"objects": [{"name": "N"}]})"),
                                                                  "Second"));
        // The first scene is gone; its objects wait for the end of the frame in no scene.
        sceneAfter = self.gameObject().scene();
        childSceneAfter = child->scene();
        // Detaching a child and activating an object could each put it on a scene's root list.
        // Neither may enter the new scene, which is why the test ends by expecting N as the single
        // root.
        child->transform().SetParent(nullptr);
        self.gameObject().SetActive(true);
    };
    // The first frame makes the switch and clears away the old objects at its end; the second runs
    // with the new scene alone.
    rt.Frames(2);
    EXPECT_EQ(sceneAfter, nullptr);
    EXPECT_EQ(childSceneAfter, nullptr);
    ASSERT_EQ(rt->activeScene().roots().size(), 1u);
    EXPECT_EQ(rt->activeScene().roots()[0]->name(), "N");
}

}  // namespace
