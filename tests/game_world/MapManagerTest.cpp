/*
 * Checks the endless row of map segments: a pool is made from templates, up to three slots show
 * segments joined end to end, and entering a boundary point of the segment in slot 1 moves the row
 * on by one. The fixture writes the templates to an asset folder and loads a scene whose
 * MapManager lists them; most tests then call PlayerEntered directly instead of moving a body.
 * Recorders in the segments write to one shared journal, so a test clears it just before the step
 * it watches. Which segment fills a slot is read from the row, not assumed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/AssetFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/LayerManager.h"
#include "game/world/MapManager.h"
#include "game/world/SetPointTileMap.h"
#include "game/world/TileMapManager.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

using engine::Vector3;
using game::MapManager;
using game::TileMapManager;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

struct SegmentSpec {
    std::string letter;
    Vector3 start, end;  // the boundary points, local to the segment's root
};

// Four segments of different lengths whose points are not all at height 0 (B's end even sits at
// z 0.5): a segment only fits behind another when it is aligned in all three coordinates.
const SegmentSpec kSegments[] = {{"A", {0, 0, 0}, {10, 2, 0}},
                                 {"B", {0, -1, 0}, {20, 0.5f, 0.5f}},
                                 {"C", {0, 0, 0}, {15, 0, 0}},
                                 {"D", {1, 0, 0}, {13, -2, 0}}};

// to_string writes six decimals, so 0.5 becomes 0.500000, which is still a valid JSON number.
std::string Vec(Vector3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// Each point notes "<letter> start" / "<letter> end" when entered; "Thing" notes its resets,
// "Deco" its decorations; "Hidden" is inactive when the segment is made and is never reset.
std::string SegmentTemplate(const SegmentSpec& s) {
    // Builds one boundary point: a thin trigger 30 tall, so that a body meets it over a wide range
    // of heights. Its event calls Note on the Recorder of the same object, and the "." reference
    // leads to the TileMapManager on the segment's root.
    auto point = [&](const char* name, const char* kind, Vector3 at, const std::string& label) {
        return std::string(R"({"name": ")") + name + R"(", "layer": "Marker", "position": )" + Vec(at) +
               R"(, "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
                 {"type": "SetPointTileMap", "_pointTileMap": ")" + kind + R"(",
                  "_tileMapManager": {"ref": ".", "component": "TileMapManager"},
                  "eventCollider": [{"target": ")" + name + R"(", "component": "Recorder", "method": "Note"}]},
                 {"type": "Recorder", "label": ")" + label + R"("}]})";
    };
    // The root stands far off at (100, 50), so a pooled copy that has not been placed yet can be
    // told by its position.
    return R"({"root": {"name": "Seg )" + s.letter + R"(", "position": [100, 50, 0],
      "components": [{"type": "TileMapManager"}], "children": [)" +
           point("StartPoint", "Start", s.start, s.letter + " start") + "," +
           point("EndPoint", "End", s.end, s.letter + " end") + R"(,
        {"name": "Thing", "position": [1, 0], "components": [{"type": "ResetProbe", "label": ")" + s.letter + R"("}]},
        {"name": "Deco", "position": [2, 0], "components": [
          {"type": "ObjectEventRandom", "eventRandom": [{"target": "Deco", "component": "Recorder", "method": "NoteHere"}]},
          {"type": "Recorder", "label": "deco )" + s.letter + R"("}]},
        {"name": "Hidden", "active": false, "components": [{"type": "ResetProbe", "label": "hidden"}]}]}})";
}

std::string MapScene(int templates) {
    // The count indexes kSegments, so it must lie between 0 and 4. With 0 the list stays empty;
    // with 2 it names A and B.
    std::string list;
    for (int i = 0; i < templates; ++i)
        list += std::string(i ? ", " : "") + "\"prefabs/seg_" + kSegments[i].letter + ".json\"";
    // RUNNER stands for a layer name and is replaced before the text is parsed. The search is
    // case-sensitive, so the object's name "Runner" is not hit. That body has no gravity and hangs
    // at height 100, clear of the triggers until a test moves it.
    return R"({"objects": [
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Map", "components": [{"type": "MapManager", "_tileMapStart": {"ref": "Start", "component": "TileMapManager"},
        "_listTileMapRandom": [)" + list + R"(],
        "_tfPlayerStart": {"ref": "PlayerStart"}, "_tfStartCamera": {"ref": "CameraStart"}}]},
      {"name": "PlayerStart", "position": [-3, 2, 5]},
      {"name": "CameraStart", "position": [4, 1, -2]},
      {"name": "Start", "position": [-5, 0], "components": [{"type": "TileMapManager"}], "children": [
        {"name": "StartPoint", "layer": "Marker", "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
          {"type": "SetPointTileMap", "_pointTileMap": "Start", "_tileMapManager": {"ref": "Start", "component": "TileMapManager"},
           "eventCollider": [{"target": "Start/StartPoint", "component": "Recorder", "method": "Note"}]},
          {"type": "Recorder", "label": "first start"}]},
        {"name": "EndPoint", "layer": "Marker", "position": [24, 0], "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
          {"type": "SetPointTileMap", "_pointTileMap": "End", "_tileMapManager": {"ref": "Start", "component": "TileMapManager"},
           "eventCollider": [{"target": "Start/EndPoint", "component": "Recorder", "method": "Note"}]},
          {"type": "Recorder", "label": "first end"}]}]},
      {"name": "Runner", "layer": "RUNNER", "position": [0, 100], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}
    ]})";
}

class MapTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetGameStatics(); }
    void TearDown() override {
        world.reset();
        rt.reset();
        test::ResetGameStatics();
    }
    void Load(int templates, const char* runnerLayer = "Player", bool markerMeetsEverything = false) {
        // All four templates are written whatever the count says; the scene's list decides which
        // of them the manager gets.
        for (const SegmentSpec& s : kSegments) assets.Write("prefabs/seg_" + s.letter + ".json", SegmentTemplate(s));
        engine::Project project = test::GameProject();
        // Letting the Marker layer collide with every layer makes sure that a runner on any layer
        // really touches the point, so that the outcome depends on the point's own choice and not
        // on the collision matrix.
        if (markerMeetsEverything)
            for (int layer = 0; layer < engine::Project::kLayerCount; ++layer)
                project.SetLayersCollide(project.NameToLayer("Marker"), layer, true);
        rt = std::make_unique<test::TestRuntime>(project, assets.root);
        world = std::make_unique<engine::PhysicsWorld>();
        (*rt)->AddSystem(world.get());
        std::string scene = MapScene(templates);
        scene.replace(scene.find("RUNNER"), 6, runnerLayer);
        ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(scene), "Map"));
        rt->FixedFrames(1);
    }
    MapManager& map() { return *MapManager::Instance; }
    // Null for a slot that holds no segment, as slot 2 does with two templates. Name turns that
    // into "none", so that whole rows can be compared as text.
    TileMapManager* Slot(int i) { return map().Shown(i); }
    TileMapManager& first() { return *(*rt)->activeScene().Find("Start")->GetComponent<TileMapManager>(); }
    static std::string Name(const TileMapManager* s) { return s ? s->gameObject().name() : "none"; }
    std::vector<std::string> Slots() { return {Name(Slot(0)), Name(Slot(1)), Name(Slot(2))}; }
    // The player walking into a boundary point.
    static void Enter(game::SetPointTileMap* point) { point->PlayerEntered(); }
    static void ExpectSame(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    // Each shown segment starts where the one before it ends (slot 0 after the start segment
    // only until the row first moves on).
    void ExpectChained(bool fromTheStart = false) {
        SCOPED_TRACE("chain " + Name(Slot(0)) + " " + Name(Slot(1)) + " " + Name(Slot(2)));
        if (fromTheStart) ExpectSame(Slot(0)->GetLocalPointStart(), first().GetLocalPointEnd());
        ExpectSame(Slot(1)->GetLocalPointStart(), Slot(0)->GetLocalPointEnd());
        ExpectSame(Slot(2)->GetLocalPointStart(), Slot(1)->GetLocalPointEnd());
    }
    // World x of a direct child. Tests compare it before and after a shift to tell where a segment
    // stood when something happened.
    static float X(const TileMapManager* s, const char* child) {
        return s->transform().Find(child)->gameObject().transform().position().x;
    }

    test::AssetFolder assets;
    std::unique_ptr<test::TestRuntime> rt;
    std::unique_ptr<engine::PhysicsWorld> world;
};

// With nothing to show, the points of the start segment still run their own events, while the
// slots stay empty. Asking for a new segment directly, even with null, must change nothing either.
TEST_F(MapTest, AnEmptyTemplateListShowsNothingAndStillServesTheStartPositions) {
    Load(0);
    EXPECT_TRUE(map().pool().empty());
    EXPECT_EQ(Slots(), (std::vector<std::string>{"none", "none", "none"}));
    EXPECT_EQ(map().GetLocalStartPlayer().x, -3.0f);
    EXPECT_EQ(map().GetLocalStartPlayer().y, 2.0f);
    EXPECT_EQ(map().GetLocalStartCamera().x, 4.0f);
    EXPECT_EQ(map().GetLocalStartCamera().y, 1.0f);
    Recorder::Journal().clear();
    Enter(first().setPointStart.Get());
    Enter(first().setPointEnd.Get());
    map().AutoCreatingNewTileMap(&first());
    map().AutoCreatingNewTileMap(nullptr);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"none", "none", "none"}));
    EXPECT_EQ(Recorder::Take(), (Journal{"first start", "first end"}));
}

TEST_F(MapTest, ThePoolHoldsOneCopyPerTemplateUnderTheManager) {
    Load(4);
    ASSERT_EQ(map().pool().size(), 4u);
    // Three of the four templates are shown, but which three is left open, so each copy is checked
    // against the row as it was found. The pool itself keeps the order of the template list.
    const std::vector<std::string> row = Slots();
    int shown = 0;
    for (size_t i = 0; i < 4; ++i) {
        const TileMapManager* s = map().pool()[i].Get();
        EXPECT_EQ(Name(s), "Seg " + kSegments[i].letter);
        EXPECT_EQ(s->gameObject().Parent(), (*rt)->activeScene().Find("Map"));
        const bool inRow = std::find(row.begin(), row.end(), Name(s)) != row.end();
        EXPECT_EQ(s->gameObject().activeSelf(), inRow) << Name(s);
        EXPECT_EQ(s->isIns, inRow) << Name(s);
        if (!inRow) {  // never shown: still where the template stands
            EXPECT_EQ(s->transform().position().x, 100.0f);
            EXPECT_EQ(s->transform().position().y, 50.0f);
        }
        shown += inRow ? 1 : 0;
    }
    EXPECT_EQ(shown, 3);
}

// The start segment stands at x -5 and its end point 24 further on, so slot 0 has to start at x
// 19. With A in that slot, slot 1 would start at (29, 2, 0), as A's end lies 10 right of its start
// and 2 above it.
TEST_F(MapTest, TheFirstFillChainsThreeSegmentsFromTheStartSegment) {
    Load(4);
    ExpectChained(true);
    EXPECT_NE(Slot(0), Slot(1));
    EXPECT_NE(Slot(1), Slot(2));
    EXPECT_NE(Slot(0), Slot(2));
}

// With three templates the segment just left is the one free to fill slot 2, so the first order
// repeats every three shifts: A B C becomes B C A, then C A B. Six shifts go round twice.
TEST_F(MapTest, ThreeTemplatesCycleInAFixedOrder) {
    Load(3);
    std::vector<std::string> order = Slots();
    for (int shift = 0; shift < 6; ++shift) {
        const std::string left = Name(Slot(0));
        // Kept as a pointer before the shift, because afterwards Slot(1) is a different segment.
        TileMapManager* next = Slot(1);
        Enter(next->setPointStart.Get());
        EXPECT_EQ(Slots(), (std::vector<std::string>{order[(shift + 1) % 3], order[(shift + 2) % 3], left}));
        EXPECT_EQ(Slot(0), next);
        ExpectChained();
    }
}

// Slot 2 stays empty, and every shift swaps the two segments: A B becomes B A and then A B again.
// Finding no third segment must not stop the row.
TEST_F(MapTest, TwoTemplatesFillTwoSlotsAndTheRowKeepsGoing) {
    Load(2);
    EXPECT_EQ(Slot(2), nullptr);
    for (int shift = 0; shift < 4; ++shift) {
        TileMapManager* left = Slot(0);
        TileMapManager* next = Slot(1);
        ASSERT_NE(next, nullptr) << "shift " << shift;
        Enter(next->setPointStart.Get());
        EXPECT_EQ(Slot(0), next);
        ASSERT_EQ(Slot(1), left) << "the segment left behind is the only free one";
        ExpectSame(Slot(1)->GetLocalPointStart(), Slot(0)->GetLocalPointEnd());
    }
}

TEST_F(MapTest, PointsOfTheStartSegmentAndOfSlotZeroNeverAdvanceTheRow) {
    Load(4);
    const auto before = Slots();
    TileMapManager* zero = Slot(0);
    // Each of the four points still writes its note and goes out when entered; just the row has to
    // stay as it is.
    Recorder::Journal().clear();
    Enter(first().setPointStart.Get());
    Enter(first().setPointEnd.Get());
    Enter(zero->setPointStart.Get());
    Enter(zero->setPointEnd.Get());
    EXPECT_EQ(Slots(), before);
    // Names have the form "Seg X", so dropping four characters leaves the letter used in the
    // labels.
    const std::string z = Name(zero).substr(4);
    EXPECT_EQ(Recorder::Take(), (Journal{"first start", "first end", z + " start", z + " end"}));
    EXPECT_FALSE(zero->setPointStart->gameObject().activeSelf());
    EXPECT_FALSE(zero->setPointEnd->gameObject().activeSelf());

    // A start point passed untouched: the end point of the segment in slot 1 advances the row.
    TileMapManager* one = Slot(1);
    Enter(one->setPointEnd.Get());
    EXPECT_EQ(Slot(0), one);
    // With four templates another segment is free to fill slot 2, so the one left behind is
    // switched off instead of being shown again at once.
    EXPECT_FALSE(zero->gameObject().activeSelf());
}

TEST_F(MapTest, AShownAgainSegmentIsResetAndRedecoratedWhereItWasThenMoved) {
    Load(3);
    TileMapManager* again = Slot(0);
    const std::string letter = Name(again).substr(4);
    // Read before the shift, because the notes carry the x at which the reset and the decoration
    // ran. Finding the old values in them shows that both came before the move.
    const float oldThing = X(again, "Thing"), oldDeco = X(again, "Deco");
    Recorder::Journal().clear();

    Enter(Slot(1)->setPointStart.Get());

    ASSERT_EQ(Slot(2), again);
    const Journal heard = Recorder::Take();
    // Guards the two indexed reads below. The size is not fixed at two, since the entered point
    // writes a note of its own as well.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "reset:" + test::At(letter, oldThing));
    EXPECT_EQ(heard[1], test::At("deco " + letter, oldDeco));
    EXPECT_NE(X(again, "Thing"), oldThing);  // moved ahead afterwards
    ExpectChained();
    // Its points are back for this showing.
    EXPECT_TRUE(again->setPointStart->gameObject().activeSelf());
    EXPECT_TRUE(again->setPointEnd->gameObject().activeSelf());
}

// Load is not used here: it runs a fixed step, and this test has to look at the journal between
// loading and the first frame.
TEST_F(MapTest, AFirstShowingResetsAndDecoratesOnceInPlaceBeforeTheFirstFrame) {
    for (const SegmentSpec& s : kSegments) assets.Write("prefabs/seg_" + s.letter + ".json", SegmentTemplate(s));
    rt = std::make_unique<test::TestRuntime>(test::GameProject(), assets.root);
    std::string scene = MapScene(3);
    scene.replace(scene.find("RUNNER"), 6, "Player");
    ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(scene), "Map"));
    EXPECT_TRUE(Recorder::Journal().empty());  // nothing on making and first activating
    rt->Frames(1);
    Journal expected;
    for (int i = 0; i < 3; ++i) {
        const std::string letter = Name(Slot(i)).substr(4);
        expected.push_back("reset:" + test::At(letter, X(Slot(i), "Thing")));
        expected.push_back(test::At("deco " + letter, X(Slot(i), "Deco")));
    }
    Journal heard = Recorder::Take();
    // The order among the three segments does not matter, so both lists are sorted. Duplicates
    // survive sorting, so a segment that was reset or decorated twice would still make the lists
    // differ from the six expected entries.
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

TEST_F(MapTest, ResetTileMapResetsBeforeItDecorates) {
    Load(4);
    TileMapManager* s = Slot(1);
    const std::string letter = Name(s).substr(4);
    Enter(s->setPointEnd.Get());  // slot 1: the row moves on, the point goes out
    Recorder::Journal().clear();
    s->ResetTileMap();
    EXPECT_EQ(Recorder::Take(),
              (Journal{"reset:" + test::At(letter, X(s, "Thing")), test::At("deco " + letter, X(s, "Deco"))}));
    EXPECT_TRUE(s->setPointEnd->gameObject().activeSelf());
    // The points are among the objects reset; the inactive child is not.
    EXPECT_EQ(s->objectsToReset().size(), 3u);
}

// An object to reset that is destroyed before its segment is skipped, not called through.
TEST_F(MapTest, ResetTileMapSkipsAnObjectToResetThatWasDestroyed) {
    Load(4);
    TileMapManager* s = Slot(1);
    const std::string letter = Name(s).substr(4);
    engine::GameObject* thing = s->gameObject().FindChild("Thing");
    ASSERT_NE(thing, nullptr);
    engine::Object::DestroyImmediate(thing);
    rt->Frames(1);  // its memory goes here
    Recorder::Journal().clear();
    s->ResetTileMap();
    EXPECT_EQ(Recorder::Take(), (Journal{test::At("deco " + letter, X(s, "Deco"))}));
    // Counts the references that still lead to a living object. With Thing gone, the two boundary
    // points are left.
    EXPECT_EQ(std::count_if(s->objectsToReset().begin(), s->objectsToReset().end(),
                            [](const auto& o) { return static_cast<bool>(o); }),
              2);
}

// The whole segment moves so that its start point, not its root, lands on the given place, z
// included. For D, whose start point lies 1 right of the root, the root would have to go to (4, 6,
// 7).
TEST_F(MapTest, ApplyTileMapInPointPutsTheStartPointOnThePoint) {
    Load(4);
    TileMapManager* s = Slot(2);
    s->ApplyTileMapInPoint({5.0f, 6.0f, 7.0f});
    ExpectSame(s->GetLocalPointStart(), {5.0f, 6.0f, 7.0f});
}

// Twelve shifts have to be served from the pool alone. The frame after each one gives work put off
// to the frame a chance to run, so that it would show in the object count.
TEST_F(MapTest, NoSegmentIsMadeAfterTheStart) {
    Load(4);
    const int objects = test::CountObjects(**rt);
    for (int i = 0; i < 12; ++i) {
        Enter(Slot(1)->setPointStart.Get());
        rt->Frames(1);
    }
    EXPECT_EQ(test::CountObjects(**rt), objects);
    EXPECT_EQ(map().pool().size(), 4u);
    ExpectChained();
}

// A layer for the runner, and whether a body on it counts as the player. Both Player and
// IgnorePlayer do.
struct RunnerCase {
    const char* layer;
    bool advances;
};
void PrintTo(const RunnerCase& c, std::ostream* os) { *os << c.layer; }

class MapRunnerTest : public MapTest, public ::testing::WithParamInterface<RunnerCase> {};

// A body walks into the start point of the segment in slot 1 and stays there.
TEST_P(MapRunnerTest, APointFiresOncePerShowingForThePlayerOnly) {
    Load(4, GetParam().layer, true);
    TileMapManager* one = Slot(1);
    const std::string letter = Name(one).substr(4);
    const Vector3 at = one->GetLocalPointStart();
    engine::GameObject* runner = (*rt)->activeScene().Find("Runner");
    // The trigger reaches 0.1 to each side of the point and the body 0.25 to each side of its
    // centre, so at 0.2 apart they overlap by 0.15 from the first step.
    runner->transform().SetPosition({at.x + 0.2f, at.y, 0.0f});
    Recorder::Journal().clear();

    // The body stays inside for all ten steps, so a point that stayed active and fired again would
    // be counted more than once.
    rt->FixedFrames(10);

    EXPECT_EQ(Recorder::Count(letter + " start"), GetParam().advances ? 1 : 0);
    EXPECT_EQ(Slot(0) == one, GetParam().advances);
    // A point that has fired is switched off until its segment is shown again; one touched by
    // another layer stays ready for the player.
    EXPECT_EQ(one->setPointStart->gameObject().activeSelf(), !GetParam().advances);
}

INSTANTIATE_TEST_SUITE_P(Layers, MapRunnerTest,
                         ::testing::Values(RunnerCase{"Player", true}, RunnerCase{"IgnorePlayer", true},
                                           RunnerCase{"Enemy", false}, RunnerCase{"Default", false}));

}  // namespace
