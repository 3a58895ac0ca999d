/*
 * Runs a map over three prefab segments and checks that the enemies of a reused segment come back
 * as they were first placed. Build writes the prefabs and loads a scene that names them, after
 * which segments are reached by index through Shown. Each round wakes, moves and damages the
 * enemies of the first and third segment, then reports the player entering the middle one. The
 * segment that is third afterwards must pass ExpectWhole. Places are compared relative to the
 * segment, since the segment itself may stand somewhere else at each showing.
 */
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyFish.h"
#include "game/enemies/EnemyFlyMove.h"
#include "game/enemies/EnemyManager.h"
#include "game/world/MapManager.h"
#include "game/world/SetPointTileMap.h"
#include "game/world/TileMapManager.h"
#include "game_enemies/EnemyFixture.h"

using engine::Vector2;
using game::EnemyManager;
using game::EnemyStatus;
using game::TileMapManager;

namespace {

// A segment 20 long with a walker, a flyer and a fish, each at its own place in the segment.
std::string Segment(const std::string& letter) {
    // The letter changes nothing but the root's name, so the three prefabs behave alike while a
    // failure can still name its segment. The enemies' positions and Hp are repeated in
    // ExpectWhole, so change both together.
    return R"({"root": {"name": "Seg )" + letter + R"(", "position": [300, 40], "components": [{"type": "TileMapManager"}], "children": [
      {"name": "StartPoint", "layer": "Marker", "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
        {"type": "SetPointTileMap", "_pointTileMap": "Start", "_tileMapManager": {"ref": ".", "component": "TileMapManager"}}]},
      {"name": "EndPoint", "layer": "Marker", "position": [20, 0], "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
        {"type": "SetPointTileMap", "_pointTileMap": "End", "_tileMapManager": {"ref": ".", "component": "TileMapManager"}}]},
      {"name": "Walker", "layer": "Enemy", "position": [6, 1], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0},
        {"type": "BoxCollider2D", "size": [0.8, 0.8]},
        {"type": "SpriteRenderer", "color": [0, 1, 0, 1]},
        {"type": "EnemyMovePath", "_listPointMoveEditor": [{"localTarget": [0, 0], "actionMove": "Move", "speedMove": 1},
          {"localTarget": [-3, 0], "actionMove": "Move", "speedMove": 2}]},
        {"type": "EnemyMoveLand", "Hp": 20, "_enemyMovePath": {"ref": "Walker", "component": "EnemyMovePath"},
         "DieEvent": [{"target": "Walker", "component": "EnemyMoveLand", "method": "HideObject"}]}]},
      {"name": "Flyer", "layer": "Enemy", "position": [12, 3], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "CircleCollider2D", "radius": 0.4, "isTrigger": true},
        {"type": "SpriteRenderer", "color": [0, 1, 0, 1]},
        {"type": "EnemyFlyPath", "_StypeMove": "Loop", "_listPointMoveEditor": [{"localTarget": [0, 2], "speedMove": 2}]},
        {"type": "EnemyFlyMove", "Hp": 20, "_enemyMovePath": {"ref": "Flyer", "component": "EnemyFlyPath"},
         "DieEvent": [{"target": "Flyer", "component": "EnemyFlyMove", "method": "HideObject"}]}]},
      {"name": "Entry", "position": [16, -2]}, {"name": "Up", "position": [17, 1]},
      {"name": "Fish", "layer": "Enemy", "position": [16, -2], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true},
        {"type": "SpriteRenderer"},
        {"type": "EnemyFish", "Hp": 20, "speed": 3, "tfPointUp": {"ref": "Up"}, "tfPointEntry": {"ref": "Entry"},
         "DieEvent": [{"target": "Fish", "component": "EnemyFish", "method": "HideObject"}]}]}]}})";
}

class EnemySegmentTest : public test::EnemyTest {
protected:
    // Having no parameter, this hides the base class's Build, which is why the call inside is
    // qualified.
    void Build() {
        // The files are written before the scene that names them is built, so they exist whenever
        // the map loads one.
        for (const char* l : {"A", "B", "C"}) assets.Write(std::string("prefabs/seg_") + l + ".json", Segment(l));
        // The start segment has no enemies and runs from x -5 to 19. The text ends in a comma
        // because it is a fragment of an object list that the base Build has to complete.
        test::EnemyTest::Build(R"({"name": "Map", "components": [{"type": "MapManager", "_tileMapStart": {"ref": "Start", "component": "TileMapManager"},
            "_listTileMapRandom": ["prefabs/seg_A.json", "prefabs/seg_B.json", "prefabs/seg_C.json"],
            "_tfPlayerStart": {"ref": "Start"}, "_tfStartCamera": {"ref": "Start"}}]},
          {"name": "Start", "position": [-5, 0], "components": [{"type": "TileMapManager"}], "children": [
            {"name": "StartPoint", "layer": "Marker", "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
              {"type": "SetPointTileMap", "_pointTileMap": "Start", "_tileMapManager": {"ref": "Start", "component": "TileMapManager"}}]},
            {"name": "EndPoint", "layer": "Marker", "position": [24, 0], "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": true},
              {"type": "SetPointTileMap", "_pointTileMap": "End", "_tileMapManager": {"ref": "Start", "component": "TileMapManager"}}]}]},)");
        Steps(1);
    }
    game::MapManager& map() { return *game::MapManager::Instance; }
    // Subtracting world positions takes out wherever the map has put the segment: a walker at
    // (306, 41) in a segment at (300, 40) gives (6, 1).
    static Vector2 InSegment(const TileMapManager& s, const char* child) {
        return (s.transform().Find(child)->gameObject().transform().position() - s.transform().position()).xy();
    }
    // The scene has no component of type EnemyManager itself; the lookup by base class finds
    // EnemyMoveLand, EnemyFlyMove or EnemyFish. The child must exist, as nothing here checks for
    // null.
    static EnemyManager& Enemy(const TileMapManager& s, const char* child) {
        return *s.transform().Find(child)->gameObject().GetComponent<EnemyManager>();
    }
    // Wake, move, hurt and kill everything in a segment.
    void Spoil(TileMapManager& s) {
        for (const char* e : {"Walker", "Flyer", "Fish"}) Enemy(s, e).ActivitedObject();
        Steps(20);
        for (const char* e : {"Walker", "Flyer", "Fish"}) {
            Enemy(s, e).StartEnemyUndying(9.0f);
            Enemy(s, e).TakeDamage(100);
        }
    }
    void ExpectWhole(const TileMapManager& s) {
        // One segment is checked at several places during the test, so its name alone would not
        // tell which showing failed.
        SCOPED_TRACE(s.gameObject().name() + " at " + std::to_string(s.transform().position().x));
        const struct {
            const char* name;
            Vector2 at;
        } places[] = {{"Walker", {6, 1}}, {"Flyer", {12, 3}}, {"Fish", {16, -2}}};
        for (const auto& p : places) {
            const Vector2 at = InSegment(s, p.name);
            // The tolerance absorbs float rounding, which grows with the segment's distance from
            // the origin.
            EXPECT_NEAR(at.x, p.at.x, 1e-3f) << p.name;
            EXPECT_NEAR(at.y, p.at.y, 1e-3f) << p.name;
            EnemyManager& enemy = Enemy(s, p.name);
            EXPECT_EQ(enemy.hpCurrent(), 20) << p.name;
            EXPECT_EQ(enemy.enemyStatus, EnemyStatus::Idle) << p.name;
            EXPECT_TRUE(enemy.gameObject().activeSelf()) << p.name;
            EXPECT_TRUE(enemy.enabled()) << p.name;
            EXPECT_EQ(enemy.gameObject().layer(), game::LayerManager::layerEnemy) << p.name;
            auto* sprite = enemy.gameObject().GetComponent<engine::SpriteRenderer>();
            EXPECT_TRUE(sprite->enabled()) << p.name;
            // Collider2D is the common base, so this finds the walker's box as well as the circles
            // of the other two.
            EXPECT_TRUE(enemy.gameObject().GetComponent<engine::Collider2D>()->enabled()) << p.name;
        }
    }
};

TEST_F(EnemySegmentTest, EnemiesOfASegmentShownAgainAndAgainComeBackWholeInTheirPlaces) {
    Build();
    // Keyed by the segment object, not its name, so a fresh copy of a prefab would count as a
    // separate segment.
    std::map<const TileMapManager*, int> showings;
    for (int i = 0; i < 3; ++i) {
        ExpectWhole(*map().Shown(i));
        ++showings[map().Shown(i)];
    }
    for (int shift = 0; shift < 7; ++shift) {
        Spoil(*map().Shown(0));
        Spoil(*map().Shown(2));
        map().Shown(1)->setPointStart->PlayerEntered();
        // Read again after the player's entry, because index 2 may now hold another segment than
        // the one spoiled above.
        TileMapManager* shown = map().Shown(2);
        ++showings[shown];
        Steps(1);
        ExpectWhole(*shown);
        // And it starts again from there once woken.
        Enemy(*shown, "Walker").ActivitedObject();
        Steps(10);
        // The walker's path leads 3 to the left of its place, so x falls from 6 towards 3 once it
        // is awake.
        EXPECT_LT(InSegment(*shown, "Walker").x, 5.9f);
    }
    // Three showings at the start and seven shifts make ten. At three or more each, they can cover
    // at most three segments, so passing also proves that the objects are reused.
    for (const auto& [segment, count] : showings) EXPECT_GE(count, 3) << segment->gameObject().name();
}

}  // namespace
