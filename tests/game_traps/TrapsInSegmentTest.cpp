/*
 * Checks that traps inside reused map segments are whole again whenever their segment is shown
 * anew. Three like prefabs feed a map manager; the test enters the segment ahead, lets its traps
 * go off, then inspects the segment beyond it. Repeating this makes the same segments come round
 * again after their traps were spent. Positions are compared in the segment's own frame, so it
 * does not matter where the map has put it.
 */
#include <map>

#include "game/traps/TrapBoom.h"
#include "game/traps/TrapRockFall.h"
#include "game/traps/TrapStairsFall.h"
#include "game/world/MapManager.h"
#include "game/world/SetPointTileMap.h"
#include "game/world/TileMapManager.h"
#include "game_traps/TrapFixture.h"

using engine::Vector2;

namespace {

// A segment 10 long whose start point wakes a bomb, a rock and a pair of falling steps, held
// under an object that stands off the root.
std::string TrapSegment(const std::string& letter) {
    // The letter changes only the root's name, which the test uses to count showings. The fuse of
    // 0.5 s and the 0.2 s between steps are short enough for the traps to go off within the one
    // second the test waits. The event targets are paths below the root and must follow any
    // renaming of the children.
    return R"({"root": {"name": "Seg )" + letter + R"(", "position": [100, 50, 0],
      "components": [{"type": "TileMapManager"}], "children": [
        {"name": "StartPoint", "components": [{"type": "SetPointTileMap", "_pointTileMap": "Start",
          "_tileMapManager": {"ref": ".", "component": "TileMapManager"},
          "eventCollider": [{"target": "Holder/Bomb", "component": "TrapBoom", "method": "ActivitedObject"},
                            {"target": "Holder/Rock", "component": "TrapRockFall", "method": "ActivitedObject"},
                            {"target": "Holder/Stairs", "component": "TrapStairsFall", "method": "ActivitedObject"}]}]},
        {"name": "EndPoint", "position": [10, 0], "components": [{"type": "SetPointTileMap", "_pointTileMap": "End",
          "_tileMapManager": {"ref": ".", "component": "TileMapManager"}}]},
        {"name": "Holder", "position": [1, 0], "children": [
          {"name": "Bomb", "position": [2, 1], "components": [{"type": "TrapBoom", "_timeWaitExplossion": 0.5}]},
          {"name": "Rock", "position": [4, 4], "components": [{"type": "TrapRockFall", "directionMove": [0, -1], "speedMove": 3}]},
          {"name": "Stairs", "components": [{"type": "TrapStairsFall", "speedFall": 2, "timeEffectFall": 0.2,
            "listStairFall": [{"ref": "Holder/Stairs/StepA"}, {"ref": "Holder/Stairs/StepB"}]}], "children": [
            {"name": "StepA", "position": [6, 0]}, {"name": "StepB", "position": [7, 0]}]}]}]}})";
}

class SegmentTrapTest : public test::TrapTest {};

TEST_F(SegmentTrapTest, TriggeredTrapsComeBackWholeToTheirPlaceAtEveryShowing) {
    // The files have to exist before Load, because the map in the scene names them by path.
    for (const char* l : {"A", "B", "C"}) assets.Write(std::string("prefabs/traps_") + l + ".json", TrapSegment(l));
    Load(R"({"name": "Map", "components": [{"type": "MapManager", "_tileMapStart": {"ref": "Start", "component": "TileMapManager"},
        "_listTileMapRandom": ["prefabs/traps_A.json", "prefabs/traps_B.json", "prefabs/traps_C.json"]}]},
      {"name": "Start", "components": [{"type": "TileMapManager"}], "children": [
        {"name": "EndPoint", "position": [8, 0], "components": [{"type": "SetPointTileMap", "_pointTileMap": "End",
          "_tileMapManager": {"ref": "Start", "component": "TileMapManager"}}]}]})");
    // Taken after Load, since the manager belongs to the scene that was just built.
    game::MapManager& map = *game::MapManager::Instance;
    auto local = [](game::TileMapManager* seg, const char* path) {
        // Undoes the segment's own placement: the prefab's root stands at (100, 50) and the map
        // may move it, but the result stays relative to the segment.
        return seg->transform().InverseTransformPoint(seg->transform().Find(path)->position().xy());
    };
    auto expectAt = [&](game::TileMapManager* seg, const char* path, Vector2 want) {
        const Vector2 got = local(seg, path);
        EXPECT_NEAR(got.x, want.x, 1e-3f) << path;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << path;
    };
    std::map<std::string, int> showings;
    // Eight rounds over three prefabs force repeats, so segments with spent traps must be shown
    // again.
    for (int shift = 0; shift < 8; ++shift) {
        // The player walks into the segment ahead: everything in it wakes and goes off.
        game::TileMapManager* entered = map.Shown(1);
        // Calls the start point directly, so the hero does not have to walk there. The pointer to
        // the entered segment is kept from before the call, as Shown is asked by index again
        // afterwards.
        entered->setPointStart->PlayerEntered();
        Seconds(1.0f);
        // These two checks stop the test if the traps did not go off, since finding them whole
        // later would then prove nothing.
        ASSERT_FALSE(entered->transform().Find("Holder/Bomb")->gameObject().activeSelf()) << "exploded";
        ASSERT_GT(entered->transform().Find("Holder/Stairs")->gameObject().GetComponent<game::TrapStairsFall>()->released(), 0);

        game::TileMapManager* fresh = map.Shown(2);
        const std::string name = fresh->gameObject().name();
        SCOPED_TRACE(name + " showing " + std::to_string(++showings[name] + 1));
        // The expected places add the holder's offset of (1, 0) to the child's own position: the
        // bomb's (2, 1) becomes (3, 1), and StepA's (6, 0) becomes (7, 0).
        expectAt(fresh, "Holder/Bomb", {3, 1});
        expectAt(fresh, "Holder/Rock", {5, 4});
        expectAt(fresh, "Holder/Stairs/StepA", {7, 0});
        expectAt(fresh, "Holder/Stairs/StepB", {8, 0});
        // Being whole differs by trap: the bomb is visible but its fuse is not running, the rock
        // is hidden, and the stairs have released nothing.
        EXPECT_TRUE(fresh->transform().Find("Holder/Bomb")->gameObject().activeSelf());
        EXPECT_FALSE(fresh->transform().Find("Holder/Bomb")->gameObject().GetComponent<game::TrapBoom>()->isCounting());
        EXPECT_FALSE(fresh->transform().Find("Holder/Rock")->gameObject().activeSelf()) << "waiting unseen";
        EXPECT_EQ(fresh->transform().Find("Holder/Stairs")->gameObject().GetComponent<game::TrapStairsFall>()->released(), 0);
    }
    // Guards the test itself: without a second showing of the same segment, the checks above would
    // only have seen unused traps.
    EXPECT_GE(showings["Seg A"], 2);
}

}  // namespace
