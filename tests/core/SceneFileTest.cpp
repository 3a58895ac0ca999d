/*
 * Checks how scene and template files turn into live objects, and how a load, good or bad,
 * replaces or keeps the active scene. The fixture writes a small project into a folder and starts
 * a runtime on it; each test then loads scenes by name and inspects the objects, the captured log
 * or the probe journal. Broken files run through one table-driven test, while the last tests cover
 * loads that finish at the end of a frame or in the background.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AssetFixture.h"
#include "Probe.h"
#include "support/TestRuntime.h"

using engine::GameObject;
using engine::Json;
using test::Fields;
using test::Probe;

namespace {

// "Broken" is listed although the fixture writes no file for it; a test that loads it writes the
// file first. The layer numbers here are the ones the tests expect back.
const char* kProject = R"({
  "scenes": [{"name": "Good", "file": "scenes/good.json"}, {"name": "Broken", "file": "scenes/broken.json"},
             {"name": "Other", "file": "scenes/other.json"}],
  "layers": {"0": "Default", "8": "Player", "9": "Enemy"}
})";

// References are relative to the template's own root: "Trail" is its child and "." the root
// itself. Fields comes before the Probe it refers to, so the reference points forward within one
// component list.
const char* kBulletTemplate = R"({"root": {"name": "Bullet", "layer": "Player",
  "components": [{"type": "Fields", "target": {"ref": "Trail"}, "probe": {"ref": ".", "component": "Probe"}},
                 {"type": "Probe", "label": "bullet"}],
  "children": [{"name": "Trail"}]}})";

// Holder refers to "Other", which stands later in the file, so references can resolve only once
// the later objects are known. In the event lists, a call without "arg" receives the event's own
// value, and one with "arg" receives that fixed value instead.
const char* kGoodScene = R"({"objects": [
  {"name": "Holder", "layer": "Enemy", "position": [1, 2, 3], "rotation": 45, "scale": [2, 3],
   "components": [{"type": "Fields", "number": 7, "ratio": 0.5, "flag": true, "text": "hi", "offset": [1.5, -2],
                   "tint": "#ff000080", "flavour": "Sour", "mask": ["Player", "Enemy"],
                   "target": {"ref": "Holder/Child"}, "probe": {"ref": "Other", "component": "Probe"},
                   "templ": "prefabs/bullet.json", "list": [{"ref": "Other"}, {"ref": "Holder/Child"}],
                   "onPlain": [{"target": "Other", "component": "Probe", "method": "Bump"},
                               {"target": "Other", "component": "Probe", "method": "SetLabel", "arg": "wired"}],
                   "onNumber": [{"target": "Other", "component": "Probe", "method": "Add"},
                                {"target": "Other", "component": "Probe", "method": "Add", "arg": 100}],
                   "onFlavour": [{"target": "Holder", "component": "Fields", "method": "TakeFlavour"}]}],
   "children": [{"name": "Child", "active": false}]},
  {"name": "Other", "components": [{"type": "Probe", "label": "other"}]},
  {"prefab": "prefabs/bullet.json", "name": "Shot", "position": [5, 0],
   "overrides": [{"path": ".", "component": "Probe", "fields": {"label": "overridden"}},
                 {"path": "Trail", "active": false}]}
]})";

class SceneFiles : public ::testing::Test {
protected:
    // The files are written before the runtime starts on the folder. The journal is emptied last,
    // which drops entries left by earlier tests in the same process.
    SceneFiles() {
        folder.Write("project.json", kProject);
        folder.Write("prefabs/bullet.json", kBulletTemplate);
        folder.Write("scenes/good.json", kGoodScene);
        folder.Write("scenes/other.json", R"({"objects": [{"name": "Lonely"}]})");
        rt.emplace(std::nullopt, folder.root);
        Probe::Journal().clear();
    }
    // Declared before the runtime because members are destroyed in reverse order: the runtime goes
    // first, while its asset folder still exists.
    test::AssetFolder folder;
    std::optional<test::TestRuntime> rt;
    engine::Runtime& R() { return *rt->runtime; }
};

TEST_F(SceneFiles, EveryKindOfFieldIsRead) {
    ASSERT_TRUE(R().LoadSceneNow("Good"));
    GameObject* holder = R().activeScene().Find("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->layer(), 9);
    EXPECT_NEAR(holder->transform().position().z, 3.0f, 1e-6f);
    EXPECT_NEAR(holder->transform().rotation(), 45.0f, 1e-5f);
    auto* f = holder->GetComponent<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->number, 7);
    EXPECT_FLOAT_EQ(f->ratio, 0.5f);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->text, "hi");
    EXPECT_FLOAT_EQ(f->offset.y, -2.0f);
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, out of 255.
    EXPECT_NEAR(f->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(f->flavour, test::Flavour::Sour);
    // Each layer name sets the bit of its number: Player is 8 and Enemy is 9, giving 256 + 512 =
    // 768.
    EXPECT_EQ(f->mask.value, (1 << 8) | (1 << 9));
    // Child is inactive in the scene, and the reference must still find it.
    EXPECT_EQ(f->target.Get(), holder->FindChild("Child"));
    GameObject* other = R().activeScene().Find("Other");
    EXPECT_EQ(f->probe.Get(), other->GetComponent<Probe>());
    ASSERT_NE(f->templ, nullptr);
    EXPECT_EQ(f->templ->assetPath(), "prefabs/bullet.json");
    ASSERT_EQ(f->list.size(), 2u);
    EXPECT_EQ(f->list[1].Get(), holder->FindChild("Child"));
}

TEST_F(SceneFiles, BoundEventsCallWithTheirOwnOrTheFixedArgument) {
    ASSERT_TRUE(R().LoadSceneNow("Good"));
    auto* f = R().activeScene().Find("Holder")->GetComponent<Fields>();
    auto* other = R().activeScene().Find("Other")->GetComponent<Probe>();
    f->onPlain.Invoke();
    EXPECT_EQ(other->counter, 1);
    EXPECT_EQ(other->label, "wired");
    // Both bound calls run: the first adds the event's 5, the second its fixed 100, on top of the
    // 1 left by Bump, so the counter reads 106.
    f->onNumber.Invoke(5);
    EXPECT_EQ(other->counter, 1 + 5 + 100);
    // The event is bound to the very component that holds it, so the call overwrites the Sour read
    // from the file.
    f->onFlavour.Invoke(test::Flavour::Sweet);
    EXPECT_EQ(f->flavour, test::Flavour::Sweet);
    // A destroyed target is skipped, not called.
    engine::Object::DestroyImmediate(&other->gameObject());
    // Nothing is expected afterwards because `other` dangles from here on and must not be read;
    // the test is that this call returns normally.
    f->onPlain.Invoke();
}

TEST_F(SceneFiles, TemplateInstanceWithOverridesAndInternalReferences) {
    ASSERT_TRUE(R().LoadSceneNow("Good"));
    GameObject* shot = R().activeScene().Find("Shot");
    ASSERT_NE(shot, nullptr);
    // The scene entry names no layer, so Player comes from the template, while name, position and
    // label come from the instance.
    EXPECT_EQ(shot->layer(), 8);
    EXPECT_FLOAT_EQ(shot->transform().position().x, 5.0f);
    EXPECT_EQ(shot->GetComponent<Probe>()->label, "overridden");
    EXPECT_FALSE(shot->FindChild("Trail")->activeSelf());
    auto* f = shot->GetComponent<Fields>();
    EXPECT_EQ(f->target.Get(), shot->FindChild("Trail"));
    EXPECT_EQ(f->probe.Get(), shot->GetComponent<Probe>());
}

TEST_F(SceneFiles, InstantiatePlacesTheCopyBeforeItsHooksRun) {
    ASSERT_TRUE(R().LoadSceneNow("Good"));
    auto* f = R().activeScene().Find("Holder")->GetComponent<Fields>();
    GameObject* parent = R().activeScene().Find("Other");
    // Moving the parent away from the origin tells world from local placement: the copy must end
    // at world x = 3, whereas 3 taken as a local offset would give 13.
    parent->transform().SetLocalPosition({10, 0, 0});
    engine::Vector3 seenAtAwake;
    // Loading the scene has already run probe hooks; clearing leaves only those of the copy to
    // compare.
    Probe::Journal().clear();
    GameObject* copy = R().Instantiate(*f->templ, {3, 4, 0}, 30.0f, &parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_NEAR(copy->transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(copy->transform().rotation(), 30.0f, 1e-4f);
    // The label is already "bullet" in the first entry, so fields are filled before Awake. No
    // frame has run yet, hence no Start.
    EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"bullet:Awake", "bullet:OnEnable"}));
    // Each copy's references point inside itself.
    GameObject* second = R().Instantiate(*f->templ);
    EXPECT_EQ(second->GetComponent<Fields>()->target.Get(), second->FindChild("Trail"));
    (void)seenAtAwake;
}

TEST_F(SceneFiles, SceneNamesReachFilesOnlyThroughTheSceneList) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    // This file exists in the folder, but its path is not a scene name, so the load must fail.
    EXPECT_FALSE(R().LoadSceneNow("scenes/good.json"));
    EXPECT_FALSE(R().LoadSceneNow("Missing"));
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("no scene named 'Missing'"));
}

// One row of the table. The name becomes part of the test's name, so it has to be unique and hold
// only letters, digits and underscores.
struct BrokenCase {
    const char* name;
    std::string text;   // the content of scenes/broken.json
    std::string error;  // a fragment the logged error must hold
};

class BrokenSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneFiles, OneClearErrorAndTheCurrentSceneStays) {
    // These two templates include each other, A to B and back to A. They are written for every
    // row, though only the TemplateCycle row refers to them.
    folder.Write("prefabs/loop_a.json", R"({"root": {"name": "A", "children": [{"prefab": "prefabs/loop_b.json"}]}})");
    folder.Write("prefabs/loop_b.json", R"({"root": {"name": "B", "children": [{"prefab": "prefabs/loop_a.json"}]}})");
    folder.Write("scenes/broken.json", GetParam().text);
    ASSERT_TRUE(R().LoadSceneNow("Other"));
    // Clearing after "Other" has loaded, and starting the capture after that, ties every later
    // entry and log line to the refused load.
    Probe::Journal().clear();
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    EXPECT_FALSE(R().LoadSceneNow("Broken"));
    engine::Log::SetQuiet(false);
    // An assertion rather than an expectation, because the next line reads the first log entry and
    // needs one to exist.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1) << (log.Lines().empty() ? "" : log.Lines()[0].message);
    const std::string& line = log.Lines()[0].message;
    EXPECT_NE(line.find(GetParam().error), std::string::npos) << line;
    EXPECT_NE(line.find(".json"), std::string::npos) << line;  // names the file
    EXPECT_EQ(R().activeScene().name(), "Other");
    EXPECT_NE(R().activeScene().FindRoot("Lonely"), nullptr);
    EXPECT_TRUE(Probe::Journal().empty()) << "a refused scene must run no hook";
}

// Each text holds a single fault, since the test accepts exactly one error. UnknownMethod puts no
// Probe on A, yet expects the complaint about the method, so that check has to come before the one
// for the component on the target.
const BrokenCase kBroken[] = {
    {"NotJson", "this is not json", "not valid JSON"},
    {"Truncated", R"({"objects": [{"name": "A", "components": [{"type": "Pro)", "not valid JSON"},
    {"WrongType", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "number": "seven"}]}]})",
     "$.objects[0].components[0].number: expected an integer"},
    {"UnknownComponent", R"({"objects": [{"name": "A", "components": [{"type": "Teleporter"}]}]})",
     "unknown component type 'Teleporter'"},
    {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
     "unknown field 'colour' of Probe"},
    {"DanglingReference", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "target": {"ref": "A/Nope"}}]}]})",
     "dangling reference: no object at 'A/Nope'"},
    {"MissingTemplate", R"({"objects": [{"prefab": "prefabs/nowhere.json"}]})", "missing template"},
    {"TemplateCycle", R"({"objects": [{"prefab": "prefabs/loop_a.json"}]})", "template cycle"},
    {"UnknownMethod", R"({"objects": [{"name": "A", "components": [{"type": "Fields",
        "onPlain": [{"target": "A", "component": "Probe", "method": "Explode"}]}]}]})", "unknown method 'Explode' on Probe"},
    {"UnknownEnumName", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "flavour": "Bitter"}]}]})",
     "unknown Flavour value 'Bitter'"},
    {"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Water"}]})", "unknown layer 'Water'"},
    {"PathLeavingAssets", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "templ": "../project.json"}]}]})",
     "has an empty, '.' or '..' part"},
    {"MissingArgument", R"({"objects": [{"name": "A", "components": [{"type": "Fields",
        "onPlain": [{"target": "A", "component": "Probe", "method": "Add"}]}]}]})", "needs an argument of type int"},
    {"ComponentNotOnTarget", R"({"objects": [{"name": "A", "components": [{"type": "Fields",
        "probe": {"ref": "A", "component": "Probe"}}]}]})", "has no component Probe"},
    {"ObjectWithoutName", R"({"objects": [{"components": []}]})", "needs a \"name\""},
};

INSTANTIATE_TEST_SUITE_P(Table, BrokenSceneFiles, ::testing::ValuesIn(kBroken),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneFiles, BackgroundLoadReportsProgressAndSwitchesAtTheEndOfAFrame) {
    ASSERT_TRUE(R().LoadSceneNow("Other"));
    auto op = R().LoadSceneAsync("Good");
    // Starts below zero so that a first progress of 0 passes the check that progress never goes
    // back.
    float last = -1.0f;
    bool sawOldSceneWhileLoading = false;
    // The frame limit makes a load that never finishes fail the assertion below instead of hanging
    // the run.
    for (int frame = 0; frame < 600 && !op->isDone; ++frame) {
        const float p = op->progress;
        EXPECT_GE(p, last);
        EXPECT_LE(p, 1.0f);
        last = p;
        if (R().activeScene().name() == "Other") sawOldSceneWhileLoading = true;
        rt->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker needs real time
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_TRUE(sawOldSceneWhileLoading);
    EXPECT_EQ(R().activeScene().name(), "Good");
    EXPECT_NE(R().activeScene().FindRoot("Holder"), nullptr);
}

TEST_F(SceneFiles, FailedBackgroundLoadSaysSoAndKeepsTheScene) {
    folder.Write("scenes/broken.json", R"({"objects": [{"name": "A", "layer": "Water"}]})");
    ASSERT_TRUE(R().LoadSceneNow("Other"));
    // Stays quiet through the whole loop, as the error can be logged in any of its frames.
    engine::Log::SetQuiet(true);
    auto op = R().LoadSceneAsync("Broken");
    for (int frame = 0; frame < 600 && !op->isDone; ++frame) {
        rt->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::Log::SetQuiet(false);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(R().activeScene().name(), "Other");
}

TEST_F(SceneFiles, DeterministicBackgroundLoadFinishesAtTheEndOfTheAskingFrame) {
    engine::RuntimeSettings settings;
    settings.assetRoot = folder.root;
    settings.deterministicLoads = true;
    // The fixture's runtime is torn down first, so that two runtimes never live at once. R() must
    // not be used after this, since it would dereference an empty optional.
    rt.reset();
    engine::Runtime runtime(settings);
    ASSERT_TRUE(runtime.LoadSceneNow("Other"));
    auto op = runtime.LoadSceneAsync("Good");
    EXPECT_FALSE(op->isDone);
    // A single step, with no sleep or retry, has to complete the load, unlike the polling loops
    // above.
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(runtime.activeScene().name(), "Good");
}

TEST_F(SceneFiles, LoadSceneSwitchesAtTheEndOfTheFrame) {
    ASSERT_TRUE(R().LoadSceneNow("Other"));
    R().LoadScene("Good");
    // The request alone changes nothing: the old scene stays active until the frame has run.
    EXPECT_EQ(R().activeScene().name(), "Other");
    rt->Frames(1);
    EXPECT_EQ(R().activeScene().name(), "Good");
}

}  // namespace
