/*
 * Runs the checkpoint, finish line, start car and random or turning decorations in real scenes and
 * checks what they do to other objects and to the game status. For the world objects, a scene is
 * built as JSON text, loaded into a runtime with a physics world, and a runner is then teleported
 * onto a trigger. What happens is read back from a journal shared by the recorders and wake
 * probes, so both the calls and their order can be compared. The decoration tests make bare
 * objects in a runtime without physics and call or tick the components directly. Game statics are
 * reset before and after a test, because the status outlives a runtime.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AssetFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/world/CarConfinePlayer.h"
#include "game/world/CheckPointActivited.h"
#include "game/world/RotateObject.h"
#include "game/world/StypeRandomObject.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

using game::GameStatus;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace test {

// A trap or enemy asleep until a checkpoint wakes it: notes "wake:<label>".
class WakeProbe : public engine::Behaviour, public game::IObjectActivited {
    ENGINE_TYPE(WakeProbe, engine::Behaviour)
public:
    // The entry goes into the same journal the recorders use, so the order of wakes shows up as
    // the order of strings.
    void ActivitedObject() override { Recorder::Journal().push_back("wake:" + label); }
    std::string label = "wake";
};

// The field name must match the "label" key that Probe writes into the scene text.
ENGINE_REGISTER(WakeProbe) { t.Field("label", &WakeProbe::label).Interface("IObjectActivited"); }

}  // namespace test

namespace {

// Builds the JSON for one object carrying a WakeProbe. The pieces are pasted in as they are,
// without escaping: children must be empty or ready JSON objects separated by commas. For example
// Probe("A", "A", true, Probe("B", "B")) nests B under A.
std::string Probe(const std::string& name, const std::string& label, bool active = true,
                  const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "WakeProbe", "label": ")" + label + R"("}], "children": [)" + children + "]}";
}

// A checkpoint at x 5 whose list holds: a group (A with child B, C, a switched-off D), a missing
// entry, a switched-off object (E) and a lone one (F); a finish line at x 20; the runner far away.
std::string WorldScene() {
    // RUNNER in capitals is a placeholder for the runner's layer and has to be replaced before
    // parsing gives a usable scene. The car's two events go to recorders with different labels,
    // "finish" and "break", which tells them apart in the journal.
    return R"({"objects": [
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Game", "components": [{"type": "GameManager"}]},
      {"name": "Level", "components": [{"type": "GameLevelManager",
        "_eventGameFinish": [{"target": "Finished", "component": "Recorder", "method": "NoteInt"}]}]},
      {"name": "Finished", "components": [{"type": "Recorder", "label": "finish"}]},
      {"name": "Group", "children": [)" +
           Probe("A", "A", true, Probe("B", "B")) + "," + Probe("C", "C") + "," + Probe("D", "D", false) + R"(]},
      )" + Probe("E", "E", false) + "," + Probe("F", "F") + R"(,
      {"name": "CheckPoint", "layer": "Marker", "position": [5, 0], "components": [
        {"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
        {"type": "CheckPointActivited", "listObjActi": [{"ref": "Group"}, null, {"ref": "E"}, {"ref": "F"}]}]},
      {"name": "Finish", "layer": "Marker", "position": [20, 0], "components": [
        {"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true}, {"type": "CheckPointFinishGame"}]},
      {"name": "Runner", "layer": "RUNNER", "position": [-50, 0], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]},
      {"name": "Car", "position": [3, -2], "components": [{"type": "CarConfinePlayer",
        "objEffectBreakCar": "prefabs/pieces.json",
        "_eventEffectIldeCar": [{"target": "Finished", "component": "Recorder", "method": "Note"}],
        "_eventEffectBeakCar": [{"target": "Car/Voice", "component": "Recorder", "method": "Note"}]}],
        "children": [{"name": "Voice", "components": [{"type": "Recorder", "label": "break"}]}]}
    ]})";
}

// Fixture for the tests that need physics: Load must run first in a test, since SetUp leaves the
// runtime and the world empty.
class WorldObjects : public ::testing::Test {
protected:
    void SetUp() override { test::ResetGameStatics(); }
    // The world goes first, while the runtime it was added to still exists. The statics are reset
    // last, once no scene object is left to change them.
    void TearDown() override {
        world.reset();
        rt.reset();
        test::ResetGameStatics();
    }
    void Load(const std::string& runnerLayer = "Player") {
        // The prefab that the car refers to has to be on disk in the folder the runtime is given
        // as its root.
        assets.Write("prefabs/pieces.json", R"({"root": {"name": "Pieces"}})");
        engine::Project project = test::GameProject();
        // The marker meets every layer, so that only the behaviours decide who counts.
        for (int layer = 0; layer < engine::Project::kLayerCount; ++layer)
            project.SetLayersCollide(project.NameToLayer("Marker"), layer, true);
        rt = std::make_unique<test::TestRuntime>(project, assets.root);
        world = std::make_unique<engine::PhysicsWorld>();
        (*rt)->AddSystem(world.get());
        std::string scene = WorldScene();
        // The search is case-sensitive, so it skips the object name "Runner" and hits the layer
        // value. The 6 is the length of the placeholder.
        scene.replace(scene.find("RUNNER"), 6, runnerLayer);
        ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(scene), "World"));
        // One step lets the scene start up; whatever was noted until then is dropped, so a test
        // sees the entries it caused itself.
        rt->FixedFrames(1);
        Recorder::Journal().clear();
    }
    // Also used for objects that are switched off, such as the checkpoint after it has fired.
    // Callers use the result unchecked, so the path must exist in WorldScene.
    engine::GameObject* Find(const char* path) { return (*rt)->activeScene().Find(path); }
    // The runner is put down on the line and stays there for a few steps.
    void RunInto(const char* line) {
        // The offset still leaves an overlap: the checkpoint covers x 4.9 to 5.1, and the runner,
        // 0.5 wide and centred on 5.1, covers 4.85 to 5.35.
        Find("Runner")->transform().SetPosition({Find(line)->transform().position().x + 0.1f, 0, 0});
        rt->FixedFrames(5);
    }
    // The steps let physics see the runner leave, so putting it back on a line counts as a new
    // entry.
    void MoveRunnerAway() {
        Find("Runner")->transform().SetPosition({-50, 0, 0});
        rt->FixedFrames(3);
    }

    // Declared first and so destroyed last: the folder outlives the runtime that was pointed at
    // it.
    test::AssetFolder assets;
    std::unique_ptr<test::TestRuntime> rt;
    std::unique_ptr<engine::PhysicsWorld> world;
};

// The pair holds the runner's layer and whether the checkpoint should react to it.
class CheckPointLayers : public WorldObjects, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(CheckPointLayers, WakesEveryActiveObjectOfItsListInOrderOnceForThePlayerOnly) {
    Load(GetParam().first);
    RunInto("CheckPoint");
    // For other layers the checkpoint must stay switched on as well as silent, ready for the
    // player to come later.
    if (!GetParam().second) {
        EXPECT_TRUE(Recorder::Take().empty());
        EXPECT_TRUE(Find("CheckPoint")->activeSelf());
        return;
    }
    // Group yields A, its child B, then C; D is off, the null entry and the switched-off E are
    // passed over, and F comes last.
    EXPECT_EQ(Recorder::Take(), (Journal{"wake:A", "wake:B", "wake:C", "wake:F"}));
    EXPECT_FALSE(Find("CheckPoint")->activeSelf());
    // Crossing it again wakes nobody, in any status.
    MoveRunnerAway();
    RunInto("CheckPoint");
    // This relies on the earlier Take having emptied the journal; otherwise the first four wakes
    // would still be there.
    EXPECT_TRUE(Recorder::Take().empty());
}

// IgnorePlayer counts as the player too. The layer name doubles as the test name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layers, CheckPointLayers,
                         ::testing::Values(std::pair{"Player", true}, std::pair{"IgnorePlayer", true},
                                           std::pair{"Enemy", false}, std::pair{"Default", false}),
                         [](const auto& row) { return std::string(row.param.first); });

TEST_F(WorldObjects, CheckPointIsArmedAgainByItsSegmentsReset) {
    Load();
    RunInto("CheckPoint");
    Recorder::Journal().clear();
    MoveRunnerAway();
    // The runner is already away, so the wakes checked below come from the new crossing and not
    // from the reset itself.
    Find("CheckPoint")->GetComponent<game::CheckPointActivited>()->ResetObject();
    EXPECT_TRUE(Find("CheckPoint")->activeSelf());
    RunInto("CheckPoint");
    EXPECT_EQ(Recorder::Take(), (Journal{"wake:A", "wake:B", "wake:C", "wake:F"}));
}

// One row: the status set before the crossing, the runner's layer, and whether the level should
// end. When it should not, the same status is expected afterwards.
struct FinishCase {
    const char* name;
    GameStatus status;
    const char* layer;
    bool finishes;
};
// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class FinishLine : public WorldObjects, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishLine, FinishesTheLevelOnlyWhilePlayingAndOnlyForThePlayer) {
    Load(GetParam().layer);
    // Set after Load, so that nothing done while the scene starts can overwrite it.
    game::GameManager::gameStatus = GetParam().status;
    RunInto("Finish");
    // "finish" is the label of the listening recorder and 0 the number passed along. Counting one
    // exactly also catches a line that fires again during the five steps.
    EXPECT_EQ(Recorder::Count("finish:0"), GetParam().finishes ? 1 : 0);
    EXPECT_EQ(Find("Finish")->activeSelf(), !GetParam().finishes);
    // In the DuringADeath row the status is Result either way, so there the two checks above carry
    // the test.
    EXPECT_EQ(game::GameManager::gameStatus, GetParam().finishes ? GameStatus::Result : GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishLine,
    ::testing::Values(FinishCase{"Playing", GameStatus::Playing, "Player", true},
                      FinishCase{"InvulnerablePlayer", GameStatus::Playing, "IgnorePlayer", true},
                      FinishCase{"BeforePlay", GameStatus::MenuLevel, "Player", false},
                      FinishCase{"DuringADeath", GameStatus::Result, "Player", false},
                      FinishCase{"Paused", GameStatus::Pause, "Player", false},
                      FinishCase{"AnEnemy", GameStatus::Playing, "Enemy", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WorldObjects, CarIsHiddenUntilStartedThenPlaysItsEffectsAndStartsPlay) {
    Load();
    engine::GameObject* car = Find("Car");
    auto* behaviour = car->GetComponent<game::CarConfinePlayer>();
    EXPECT_FALSE(car->activeSelf());
    behaviour->StartEffect();
    EXPECT_TRUE(car->activeSelf());
    behaviour->EffectIdleCar();
    behaviour->EffectBreakCar();
    // The idle event is wired to the recorder labelled "finish", so that entry stands for the idle
    // effect here and not for the finish line.
    EXPECT_EQ(Recorder::Take(), (Journal{"finish", "break"}));
    // Either name is accepted for the spawned prefab, with or without the clone suffix.
    engine::GameObject* pieces = test::FindAnywhere(**rt, "Pieces(Clone)");
    if (!pieces) pieces = test::FindAnywhere(**rt, "Pieces");
    ASSERT_NE(pieces, nullptr);
    // The pieces appear where the car stands, (3, -2), but at the top level; as children of the
    // car they would vanish with it when it is hidden.
    EXPECT_FLOAT_EQ(pieces->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(pieces->transform().position().y, -2.0f);
    EXPECT_EQ(pieces->transform().parent(), nullptr);
    // Checked first, so the change to Playing below is known to come from PlayGame and not from
    // the effects.
    ASSERT_EQ(game::GameManager::gameStatus, GameStatus::MenuLevel);
    behaviour->PlayGame();
    EXPECT_EQ(game::GameManager::gameStatus, GameStatus::Playing);
    behaviour->EndEffectBreakCar();
    EXPECT_FALSE(car->activeSelf());
    EXPECT_NE(test::FindAnywhere(**rt, pieces->name()), nullptr);  // the car leaves its pieces alone
}

// --- decorations, without physics

class Decorations : public ::testing::Test {
protected:
    // No physics world is added: these components are driven by direct calls or by plain frames.
    void SetUp() override {
        test::ResetGameStatics();
        runtime = std::make_unique<test::TestRuntime>(test::GameProject());
    }
    void TearDown() override {
        runtime.reset();
        test::ResetGameStatics();
    }
    std::unique_ptr<test::TestRuntime> runtime;
    test::TestRuntime& rt() { return *runtime; }
};

TEST_F(Decorations, ShowOrHideByRate) {
    struct Case {
        int rate;
        // Bounds on how often 200 draws leave the object shown. Rate 150 must act like 100. At
        // rate 50 about 100 are expected with a standard deviation near 7, so 60 to 140 leaves
        // more than five deviations on both sides and chance failures are very rare.
        int minShown, maxShown;
    };
    for (Case c : {Case{0, 0, 0}, Case{100, 200, 200}, Case{150, 200, 200}, Case{50, 60, 140}}) {
        SCOPED_TRACE(c.rate);
        engine::GameObject* go = rt().Make("Deco");
        auto* r = go->AddComponent<game::StypeRandomObject>();
        r->_rateRandomActiObj = c.rate;
        int shown = 0;
        for (int i = 0; i < 200; ++i) {
            // The same object is drawn for again and again, so a call must also be able to switch
            // it back on after an earlier one hid it.
            r->OnOffActivited();
            shown += go->activeSelf() ? 1 : 0;
        }
        EXPECT_GE(shown, c.minShown);
        EXPECT_LE(shown, c.maxShown);
    }
}

TEST_F(Decorations, RandomObjShowsAtMostOneOfItsList) {
    engine::GameObject* go = rt().Make("Deco");
    auto* r = go->AddComponent<game::StypeRandomObject>();
    std::vector<engine::GameObject*> items{rt().Make("One", go), rt().Make("Two", go), rt().Make("Three", go)};
    r->_listObjRandom = {engine::Ref<engine::GameObject>(items[0])};
    // Switched off beforehand, so that being active afterwards proves the call showed it.
    items[0]->SetActive(false);
    r->RandomObj();
    EXPECT_TRUE(items[0]->activeSelf());  // one object: hidden and shown again
    for (auto* i : items) r->_listObjRandom.emplace_back(i);
    // The list held One from the first part and has just gained all three; dropping the front
    // entry leaves One, Two and Three once each.
    r->_listObjRandom.erase(r->_listObjRandom.begin());
    std::vector<int> picked(3, 0);
    for (int n = 0; n < 60; ++n) {
        r->RandomObj();
        int active = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->activeSelf()) ++active, ++picked[i];
        // Exactly one: the pick of the round before has to be hidden again when another is chosen.
        EXPECT_EQ(active, 1);
    }
    // With an even choice, a given object is missed 60 times in a row with a chance of (2/3)^60,
    // about 3 in 100 billion.
    for (int p : picked) EXPECT_GT(p, 0);
}

TEST_F(Decorations, SpriteAndColourNeedASpriteRenderer) {
    engine::GameObject* bare = rt().Make("Bare");
    auto* r = bare->AddComponent<game::StypeRandomObject>();
    r->_listColorRandom = {engine::Color{1, 0, 0, 1}};
    r->RandomColor();  // logs, changes nothing, does not crash
    r->RandomSprite();

    engine::GameObject* drawn = rt().Make("Drawn");
    auto* sr = drawn->AddComponent<engine::SpriteRenderer>();
    auto* d = drawn->AddComponent<game::StypeRandomObject>();
    d->RandomColor();  // empty list: the colour stays
    EXPECT_EQ(sr->color().g, 1.0f);
    // With a single entry the random pick can only be this colour, which makes the result exact.
    d->_listColorRandom = {engine::Color{0.2f, 0.4f, 0.6f, 1}};
    d->RandomColor();
    EXPECT_FLOAT_EQ(sr->color().g, 0.4f);
    d->_listSpriteRandom = {nullptr};
    d->RandomSprite();  // a missing entry leaves the image alone
    EXPECT_EQ(sr->sprite(), nullptr);
}

TEST_F(Decorations, RotationRateIsTheSquareOfTheFactorAlwaysTheSameWay) {
    for (float factor : {10.0f, -10.0f}) {
        engine::GameObject* go = rt().Make("Fan");
        go->AddComponent<game::RotateObject>()->_speedRotaion = factor;
        rt().Frames(30);
        // Both factors square to 100 degrees per second, and the 30 frames make up half a second,
        // hence 50 degrees. A rate that kept the sign would give -50 for the second fan.
        EXPECT_NEAR(go->transform().localRotation(), 50.0f, 0.01f) << factor;
        engine::Object::DestroyImmediate(go);
    }
}

}  // namespace
