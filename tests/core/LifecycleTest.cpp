/*
 * Runs scenes of probes that write each hook they receive into one journal, and compares that
 * journal with the exact order expected. The table cases load the same scene, act on it and
 * compare what was recorded; the later tests build objects by hand to follow activation inside
 * hooks, destruction, kept objects, coroutines, throwing hooks and application events. The journal
 * is shared by all probes and outlives a test, so the fixture clears it at the start, and many
 * tests drain it again just before the step they measure.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "support/TestRuntime.h"

using engine::GameObject;
using engine::Json;
using test::Probe;

namespace {

// Swapping with an empty vector leaves the journal empty, so each call returns only what was
// recorded since the last one.
std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(Probe::Journal());
    return out;
}

class Lifecycle : public ::testing::Test {
protected:
    // A test may end with entries undrained, and they would otherwise appear in the next test's
    // first comparison.
    void SetUp() override { Probe::Journal().clear(); }
    test::TestRuntime rt;
};

// A scene of two probes: A active, B (with child C) inactive; D disabled on an active object.
Json TwoProbeScene() {
    // C sets no flag of its own and is held inactive by B alone, so activating B is enough to wake
    // both.
    return Json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "A"}]},
        {"name": "B", "active": false, "components": [{"type": "Probe", "label": "B"}],
         "children": [{"name": "C", "components": [{"type": "Probe", "label": "C"}]}]},
        {"name": "D", "components": [{"type": "Probe", "label": "D", "enabled": false}]}
    ]})");
}

struct OrderCase {
    const char* name;
    std::function<void(test::TestRuntime&)> act;
    std::vector<std::string> expected;
};

class LifecycleOrder : public Lifecycle, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
    ASSERT_TRUE(rt->LoadSceneFromJson(TwoProbeScene(), "Test"));
    // Nothing is drained between the load and the action. A case that wants only its own hooks
    // calls TakeJournal first; LoadThenOneFrame does not, and so also expects the Awake and
    // OnEnable of the load.
    GetParam().act(rt);
    EXPECT_EQ(TakeJournal(), GetParam().expected);
}

GameObject* Find(test::TestRuntime& rt, const char* path) { return rt->activeScene().Find(path); }

const OrderCase kOrderCases[] = {
    {"LoadThenOneFrame",
     [](test::TestRuntime& rt) { rt.FixedFrames(1); },
     // Inactive B/C get nothing; disabled D wakes but is not enabled.
     {"A:Awake", "A:OnEnable", "D:Awake", "A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}},
    {"ActivatingRunsSubtreeAwakeAndEnableAtOnce",
     [](test::TestRuntime& rt) {
         TakeJournal();
         Find(rt, "B")->SetActive(true);
     },
     {"B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable"}},
    {"StartWaitsForTheNextFrame",
     [](test::TestRuntime& rt) {
         // This frame gets A's Start out of the way. In the measured frame both new Starts then
         // come before any FixedUpdate, and each phase covers all three objects before the next
         // phase begins.
         rt.FixedFrames(1);
         TakeJournal();
         Find(rt, "B")->SetActive(true);
         rt.FixedFrames(1);
     },
     {"B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable", "B:Start", "C:Start", "A:FixedUpdate", "B:FixedUpdate",
      "C:FixedUpdate", "A:Update", "B:Update", "C:Update", "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}},
    {"ReactivationEnablesWithoutAwakeOrStart",
     [](test::TestRuntime& rt) {
         rt.FixedFrames(1);
         Find(rt, "A")->SetActive(false);
         Find(rt, "A")->SetActive(true);
         // Discards whatever the toggle recorded, so the comparison shows just the following
         // frame, which must hold no second Start.
         TakeJournal();
         rt.FixedFrames(1);
     },
     {"A:FixedUpdate", "A:Update", "A:LateUpdate"}},
    {"DeactivateDisables",
     [](test::TestRuntime& rt) {
         TakeJournal();
         Find(rt, "A")->SetActive(false);
         // No frame has run since the load, so A's Start is still pending here. A deactivated
         // object gets neither that Start nor any update.
         rt.FixedFrames(1);
     },
     {"A:OnDisable"}},
    {"EnablingADisabledBehaviour",
     [](test::TestRuntime& rt) {
         TakeJournal();
         // D already woke during the load, so OnEnable is all that is left to run at once; Start
         // would need a frame.
         Find(rt, "D")->GetComponent<Probe>()->SetEnabled(true);
     },
     {"D:OnEnable"}},
    {"DestroyIsDeferredToTheEndOfTheFrame",
     [](test::TestRuntime& rt) {
         rt.FixedFrames(1);
         Find(rt, "A")->GetComponent<Probe>()->onHook = [](Probe& p, const char* hook) {
             if (std::string(hook) == "Update") engine::Object::Destroy(&p.gameObject());
         };
         TakeJournal();
         rt.FixedFrames(1);
         // The second frame would expose any hook that still reached the destroyed object.
         rt.FixedFrames(1);
     },
     // Still gets its LateUpdate in the frame it was destroyed in; nothing after.
     {"A:FixedUpdate", "A:Update", "A:LateUpdate", "A:OnDisable", "A:OnDestroy"}},
    {"SceneUnloadDisablesThenDestroysAwokenOnly",
     [](test::TestRuntime& rt) {
         rt.FixedFrames(1);
         TakeJournal();
         // D woke but was never enabled, so it gets OnDestroy without OnDisable. B and C never
         // woke and get neither.
         ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(R"({"objects": []})"), "Empty"));
     },
     {"A:OnDisable", "A:OnDestroy", "D:OnDestroy"}},
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LifecycleOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Lifecycle, ActivationInsideAHookRunsAtOnceInsideThatCall) {
    ASSERT_TRUE(rt->LoadSceneFromJson(TwoProbeScene(), "Test"));
    rt.FixedFrames(1);
    GameObject* b = Find(rt, "B");
    Find(rt, "A")->GetComponent<Probe>()->onHook = [b](Probe& p, const char* hook) {
        if (std::string(hook) != "Update") return;
        Probe::Journal().push_back("A:before");
        b->SetActive(true);
        Probe::Journal().push_back("A:after");
        p.onHook = nullptr;
    };
    TakeJournal();
    rt.FixedFrames(1);
    const auto journal = TakeJournal();
    const std::vector<std::string> expectedStart = {"A:FixedUpdate", "A:Update",    "A:before", "B:Awake",
                                                    "B:OnEnable",    "C:Awake",     "C:OnEnable", "A:after"};
    // Must hold before begin() + 8 is taken below. The eight entries end at A:after; what the rest
    // of the frame records is left out of this comparison.
    ASSERT_GE(journal.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 8), expectedStart);
    // Activated mid-frame: no Update before their Start, which waits for the next flush.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "B:Update"), 0);
}

TEST_F(Lifecycle, DeactivatingAParentInsideAwakeOfAChildStopsTheRest) {
    GameObject* parent = rt.Make("Parent");
    // Kept inactive while the children are built, because AddComponent on an active object runs
    // Awake before the label and the hook could be set.
    parent->SetActive(false);
    GameObject* first = rt.Make("First", parent);
    auto* p1 = first->AddComponent<Probe>();
    p1->label = "First";
    p1->onHook = [parent](Probe&, const char* hook) {
        if (std::string(hook) == "Awake") parent->SetActive(false);
    };
    GameObject* second = rt.Make("Second", parent);
    second->AddComponent<Probe>()->label = "Second";
    TakeJournal();
    parent->SetActive(true);
    // First wakes but is not enabled, since its own Awake has already switched the parent off, and
    // Second does not even wake.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"First:Awake"}));
    EXPECT_FALSE(second->activeInHierarchy());
}

TEST_F(Lifecycle, AddComponentOnActiveObjectWakesItAtOnce) {
    GameObject* go = rt.Make("Go");
    go->AddComponent<Probe>();
    // Both hooks ran inside AddComponent, before a caller could set a label, so the entries carry
    // the default one.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
}

TEST_F(Lifecycle, DestroyImmediateRunsHooksNowAndReferencesEmpty) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    p->label = "P";
    engine::Ref<GameObject> ref(go);
    engine::Ref<Probe> probeRef(p);
    TakeJournal();
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"P:OnDisable", "P:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(rt->activeScene().FindRoot("Go"), nullptr);
    rt.Frames(1);  // the memory goes here; nothing may touch it
}

TEST_F(Lifecycle, KeptObjectSurvivesALoadAndASecondCopyRemovesItself) {
    // A manager that keeps itself, and destroys its own object when one is already kept.
    struct Manager {
        // A local class cannot have static data members, so a static inside a function holds the
        // pointer, and the hook below reaches it without a capture.
        static Probe*& Instance() {
            static Probe* instance = nullptr;
            return instance;
        }
    };
    Manager::Instance() = nullptr;
    auto makeManager = [&](const char* label) {
        GameObject* go = rt.Make(label);
        go->SetActive(false);
        auto* p = go->AddComponent<Probe>();
        p->label = label;
        p->onHook = [](Probe& self, const char* hook) {
            const std::string h = hook;
            if (h == "Awake") {
                if (Manager::Instance()) {
                    engine::Object::DestroyImmediate(&self.gameObject());
                    return;
                }
                Manager::Instance() = &self;
                engine::Object::DontDestroyOnLoad(&self.gameObject());
            }
            // The second copy's OnDestroy runs while First is the instance. Without the comparison
            // with self it would clear First's pointer.
            if (h == "OnDestroy" && Manager::Instance() == &self) Manager::Instance() = nullptr;
        };
        go->SetActive(true);
        return go;
    };
    GameObject* first = makeManager("First");
    ASSERT_TRUE(rt->LoadSceneFromJson(Json::parse(R"({"objects": [{"name": "Other"}]})"), "Next"));
    EXPECT_EQ(first->scene(), &rt->keptScene());
    EXPECT_TRUE(first->activeInHierarchy());
    TakeJournal();
    // The copy has destroyed itself before makeManager returns, so the returned pointer is good
    // only for making this reference, which reads as empty.
    engine::Ref<GameObject> second(makeManager("Second"));
    // Destroyed within Awake, the copy was never enabled, so there is neither OnEnable nor
    // OnDisable.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Second:Awake", "Second:OnDestroy"}));
    EXPECT_FALSE(second);
    EXPECT_EQ(Manager::Instance()->label, "First");
    rt.Frames(2);
    EXPECT_EQ(Manager::Instance()->label, "First");
}

TEST_F(Lifecycle, RoutineFirstStepRunsInlineThenOncePerFrame) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    int steps = 0;
    auto routine = [](int& counter) -> engine::Routine {
        for (int i = 0; i < 3; ++i) {
            ++counter;
            co_await engine::NextFrame{};
        }
    };
    rt.Frames(1);
    p->StartCoroutine(routine(steps));
    EXPECT_EQ(steps, 1);  // inline
    rt.Frames(1);
    EXPECT_EQ(steps, 2);
    // The first of these frames counts to 3, the second resumes past the last co_await and ends
    // the loop, and the others must change nothing.
    rt.Frames(5);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(rt->RoutineCount(), 0u);
}

TEST_F(Lifecycle, RoutineStartedInUpdateDoesNotResumeInTheSameFrame) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    int steps = 0;
    p->onHook = [&steps](Probe& self, const char* hook) {
        if (std::string(hook) != "Update") return;
        self.onHook = nullptr;
        // The lambda is a temporary that is gone while the coroutine still runs, so captures would
        // dangle. The counter is passed as a parameter instead, which the coroutine keeps in its
        // own frame.
        self.StartCoroutine([](int& counter) -> engine::Routine {
            while (true) {
                ++counter;
                co_await engine::NextFrame{};
            }
        }(steps));
    };
    rt.Frames(1);
    EXPECT_EQ(steps, 1);
    rt.Frames(1);
    EXPECT_EQ(steps, 2);
}

TEST_F(Lifecycle, RoutineEndsWhenItsObjectIsDeactivatedOrDestroyed) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    int steps = 0;
    auto forever = [](int& counter) -> engine::Routine {
        while (true) {
            ++counter;
            co_await engine::NextFrame{};
        }
    };
    p->StartCoroutine(forever(steps));
    rt.Frames(2);
    EXPECT_EQ(steps, 3);
    go->SetActive(false);
    rt.Frames(2);
    // Reactivation does not revive the routine: one inline step and two frames made 3, and the
    // count stays there through two frames off and two on.
    go->SetActive(true);
    rt.Frames(2);
    EXPECT_EQ(steps, 3);
    p->StartCoroutine(forever(steps));
    engine::Object::Destroy(go);
    rt.Frames(3);
    EXPECT_EQ(steps, 5);  // inline step, then the frame it was destroyed in
    EXPECT_EQ(rt->RoutineCount(), 0u);
}

TEST_F(Lifecycle, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    p->onHook = [](Probe&, const char* hook) {
        if (std::string(hook) == "Update") throw std::runtime_error("boom");
    };
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    rt.Frames(2);
    engine::Log::SetQuiet(false);
    // The capture still receives what is logged while the log is quiet.
    EXPECT_TRUE(log.Contains("boom", engine::LogLevel::Error));
    // Two frames must give two LateUpdates: a throw in Update neither cuts the frame short nor
    // takes the probe out of the next one.
    EXPECT_GE(std::count(Probe::Journal().begin(), Probe::Journal().end(), "probe:LateUpdate"), 2);
}

TEST_F(Lifecycle, ApplicationEventsReachLiveBehaviours) {
    GameObject* go = rt.Make("Go");
    go->AddComponent<Probe>()->label = "P";
    TakeJournal();
    rt->SendApplicationFocus(false);
    rt->SendApplicationFocus(true);
    rt->Shutdown();
    // Quit arrives while the behaviour is still enabled, ahead of the OnDisable and OnDestroy that
    // shutting down brings.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"P:Blur", "P:Focus", "P:Quit", "P:OnDisable", "P:OnDestroy"}));
}

}  // namespace
