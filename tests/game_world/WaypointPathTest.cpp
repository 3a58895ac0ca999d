/*
 * Checks the objects that follow a list of waypoints: the route each mode takes, the speed of each
 * leg, resets, the pause of the flying follower, and the return to place when a map segment is
 * shown again. Most tests load a single follower at (10, 5) from JSON and call Move by hand, one
 * call for each tick, reading the target and the place in between. Waypoints are offsets from the
 * entry, the place where the follower starts. The entry is also the first target, so the first
 * Move arrives at once and picks the first waypoint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AssetFixture.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/world/CloudMove.h"
#include "game/world/EnemyFlyPath.h"
#include "game/world/MapManager.h"
#include "game/world/SetPointTileMap.h"
#include "game/world/TileMapManager.h"
#include "game/world/TrapMovePath.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

using engine::Vector2;
using game::EnemyFlyPath;
using game::GameManager;
using game::GameStatus;
using game::TrapMovePath;

namespace {

struct Waypoint {
    Vector2 offset;
    float speed;
};

std::string Num(float v) { return std::to_string(v); }

std::string PathJson(const std::vector<Waypoint>& points) {
    std::string list;
    for (const Waypoint& p : points)
        list += std::string(list.empty() ? "" : ", ") + R"({"localTarget": [)" + Num(p.offset.x) + ", " +
                Num(p.offset.y) + R"(], "speedMove": )" + Num(p.speed) + "}";
    return "[" + list + "]";
}

// One follower on an object named "Mover" at (10, 5), with the given type, mode and waypoints.
std::string FollowerScene(const std::string& type, const std::string& mode, const std::vector<Waypoint>& points,
                          const std::string& extra = "") {
    // The extra text follows the closing brace of the first component, so it must be empty or
    // begin with a comma and hold further components of the same object.
    return R"({"objects": [
      {"name": "Mover", "position": [10, 5, 0], "components": [{"type": ")" + type +
           R"(", "_StypeMove": ")" + mode + R"(", "_listPointMoveEditor": )" + PathJson(points) + "}" + extra +
           "]}]}";
}

class PathTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetGameStatics(); }
    void TearDown() override {
        rt.reset();
        test::ResetGameStatics();
    }
    void Load(const std::string& scene) {
        rt.reset();  // one runtime at a time
        rt = std::make_unique<test::TestRuntime>(test::GameProject(), assets.root);
        ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(scene), "Paths"));
        // After this step a TrapMovePath without a PlatformMove still has to stand on its entry
        // and aim at it: the routes below begin with E.
        rt->FixedFrames(1);
    }
    engine::GameObject& Mover() { return *(*rt)->activeScene().Find("Mover"); }
    Vector2 Here() {
        const engine::Vector3 p = Mover().transform().position();
        return {p.x, p.y};
    }
    template <class T>
    T& Follower() { return *Mover().GetComponent<T>(); }

    // The targets taken in turn, named E (the entry) or P0, P1 ... after each arrival.
    template <class T>
    std::vector<std::string> Route(const std::vector<Waypoint>& points, int legs, int maxTicks = 20000) {
        // A name is added whenever the target changes, so two waypoints in a row on the same spot
        // would show as one. The legs argument counts names, the first target included. A path
        // that stops early runs out of ticks and returns a shorter list, which then fails the
        // comparison.
        T& f = Follower<T>();
        auto name = [&](Vector2 target) {
            // Targets are compared exactly, which works because the entry and the offsets used
            // with Route are whole numbers. The entry is tried first, so a waypoint with offset
            // (0, 0) would also be named E.
            if (target == Vector2{10, 5}) return std::string("E");
            for (size_t i = 0; i < points.size(); ++i)
                if (target == Vector2{10, 5} + points[i].offset) return "P" + std::to_string(i);
            return std::string("?");
        };
        std::vector<std::string> route{name(f.TargetWorld())};
        for (int tick = 0; tick < maxTicks && static_cast<int>(route.size()) < legs; ++tick) {
            const Vector2 before = f.TargetWorld();
            f.Move();
            if (!(f.TargetWorld() == before)) route.push_back(name(f.TargetWorld()));
        }
        return route;
    }

    test::AssetFolder assets;
    std::unique_ptr<test::TestRuntime> rt;
};

struct RouteCase {
    const char* name;
    const char* mode;
    std::vector<Waypoint> points;
    std::vector<std::string> route;
};

TEST_F(PathTest, EachModeTakesItsRoute) {
    const Waypoint a{{2, 0}, 5}, b{{2, 2}, 5}, d{{0, 2}, 5};
    // Loop runs to the last waypoint and back through the others to the entry, while ClosedLoop
    // goes from the last waypoint straight to the entry. With one waypoint the two give the same
    // route.
    const RouteCase cases[] = {
        {"once, one point", "Once", {a}, {"E", "P0"}},
        {"once, three points", "Once", {a, b, d}, {"E", "P0", "P1", "P2"}},
        {"loop, one point", "Loop", {a}, {"E", "P0", "E", "P0", "E"}},
        {"loop, two points", "Loop", {a, b}, {"E", "P0", "P1", "P0", "E", "P0", "P1"}},
        {"loop, three points", "Loop", {a, b, d}, {"E", "P0", "P1", "P2", "P1", "P0", "E", "P0"}},
        {"closed loop, three points", "ClosedLoop", {a, b, d}, {"E", "P0", "P1", "P2", "E", "P0", "P1"}},
        {"closed loop, one point", "ClosedLoop", {a}, {"E", "P0", "E", "P0"}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(FollowerScene("TrapMovePath", c.mode, c.points));
        EXPECT_EQ(Route<TrapMovePath>(c.points, static_cast<int>(c.route.size())), c.route);
    }
}

TEST_F(PathTest, OnceStaysOnItsLastWaypoint) {
    const std::vector<Waypoint> points{{{1, 0}, 10}, {{1, 1}, 10}};
    Load(FollowerScene("TrapMovePath", "Once", points));
    // At speed 10 a tick covers 0.2 units, so both legs are done after about a dozen ticks; the
    // rest would show a follower that turns back or drifts.
    for (int i = 0; i < 200; ++i) Follower<TrapMovePath>().Move();
    EXPECT_EQ(Here(), (Vector2{11, 6}));
    EXPECT_EQ(Follower<TrapMovePath>().TargetWorld(), (Vector2{11, 6}));
}

// Each leg runs at the speed of the waypoint it ends at; the leg back to the entry keeps the speed
// of P[0] in a Loop and of P[n-1] in a ClosedLoop.
TEST_F(PathTest, EachLegRunsAtTheSpeedOfItsWaypoint) {
    const float dt = engine::Time::fixedDeltaTime();
    struct Case {
        const char* mode;
        std::vector<float> legSpeeds;  // E->P0, P0->P1, then the legs that follow
    };
    // Legs of 4 units or more are far longer than one tick, so the first step of a leg cannot be
    // cut short by arriving.
    const std::vector<Waypoint> points{{{4, 0}, 1}, {{4, 4}, 2}};
    // In the Loop the legs after the first two are P1 to P0, P0 to the entry and the entry to P0,
    // at 1, 1 and 1. In the ClosedLoop they are P1 to the entry, still at 2, and the entry to P0
    // at 1.
    const Case cases[] = {{"Loop", {1, 2, 1, 1, 1}}, {"ClosedLoop", {1, 2, 2, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Load(FollowerScene("TrapMovePath", c.mode, points));
        TrapMovePath& f = Follower<TrapMovePath>();
        f.Move();  // stands on the entry: picks P0 at once
        for (size_t leg = 0; leg < c.legSpeeds.size(); ++leg) {
            SCOPED_TRACE("leg " + std::to_string(leg));
            const Vector2 target = f.TargetWorld();
            const Vector2 before = Here();
            f.Move();
            const float moved = Vector2::Distance(before, Here());
            EXPECT_NEAR(moved, c.legSpeeds[leg] * dt, 1e-4f);
            // Runs until the target changes, so the next round measures the first step of the
            // following leg: 0.02 units at speed 1 and 0.04 at speed 2.
            for (int tick = 0; tick < 5000 && f.TargetWorld() == target; ++tick) f.Move();
        }
    }
}

// The waypoint is still taken as the target, but the steps towards it have length 0, so the
// follower waits on its entry for good.
TEST_F(PathTest, AWaypointWithSpeedZeroIsNeverReached) {
    Load(FollowerScene("TrapMovePath", "Once", {{{3, 0}, 0}}));
    for (int i = 0; i < 100; ++i) Follower<TrapMovePath>().Move();
    EXPECT_EQ(Here(), (Vector2{10, 5}));
    EXPECT_EQ(Follower<TrapMovePath>().TargetWorld(), (Vector2{13, 5}));
}

// Arriving takes a tick even when there is no distance to cover, so a waypoint on the spot delays
// the path by one tick and is not skipped.
TEST_F(PathTest, AWaypointOnTheSpotIsPassedOnTheNextTick) {
    Load(FollowerScene("TrapMovePath", "Once", {{{0, 0}, 3}, {{5, 0}, 3}}));
    TrapMovePath& f = Follower<TrapMovePath>();
    f.Move();  // arrives on the entry, heads for P0 (the same spot)
    EXPECT_EQ(f.TargetWorld(), (Vector2{10, 5}));
    f.Move();  // already there: takes P1
    EXPECT_EQ(f.TargetWorld(), (Vector2{15, 5}));
}

TEST_F(PathTest, AResetMidwayJumpsToTheEntryAndStartsOverWithTheFirstWaypoint) {
    const std::vector<Waypoint> points{{{2, 0}, 5}, {{2, 3}, 1}};
    Load(FollowerScene("TrapMovePath", "Loop", points));
    TrapMovePath& f = Follower<TrapMovePath>();
    // The first tick picks P0 and 2 units at 0.1 a tick take about 20 more. The remaining ticks
    // climb at 0.02 each, less than 1 of the 3 units to P1.
    for (int i = 0; i < 60; ++i) f.Move();  // well into the second leg
    ASSERT_EQ(f.TargetWorld(), (Vector2{12, 8}));
    f.ResetObject();
    EXPECT_EQ(Here(), (Vector2{10, 5}));
    EXPECT_EQ(f.TargetWorld(), (Vector2{10, 5}));
    // After a reset the speed is that of the first waypoint again, not the 1 of the leg that was
    // cut off, and the entry is the target once more.
    EXPECT_EQ(f.speedCurrent(), 5.0f);
    EXPECT_EQ(f.indexPathMove(), 0);
    EXPECT_EQ(Route<TrapMovePath>(points, 4), (std::vector<std::string>{"E", "P0", "P1", "P0"}));
}

TEST_F(PathTest, AnEmptyListNeverMovesAndAResetOnlyPutsTheObjectBack) {
    Load(FollowerScene("TrapMovePath", "Loop", {}));
    for (int i = 0; i < 10; ++i) Follower<TrapMovePath>().Move();
    EXPECT_EQ(Here(), (Vector2{10, 5}));
    // Moved by hand, z included, since an empty list gives no motion of its own; the reset has to
    // restore all three coordinates.
    Mover().transform().SetPosition({3, 3, 2});
    Follower<TrapMovePath>().ResetObject();
    const engine::Vector3 back = Mover().transform().position();
    EXPECT_EQ(back, (engine::Vector3{10, 5, 0}));
}

TEST_F(PathTest, OffsetsAreInTheObjectsOwnSpace) {
    // Turned a quarter to the left and scaled twice: the offset (1, 0) points up, two units long.
    Load(R"({"objects": [{"name": "Mover", "position": [10, 5, 0], "rotation": 90, "scale": [2, 2],
      "components": [{"type": "TrapMovePath", "_listPointMoveEditor": [{"localTarget": [1, 0], "speedMove": 100}]}]}]})");
    TrapMovePath& f = Follower<TrapMovePath>();
    f.Move();
    const Vector2 target = f.TargetWorld();
    EXPECT_NEAR(target.x, 10.0f, 1e-4f);
    EXPECT_NEAR(target.y, 7.0f, 1e-4f);
}

TEST_F(PathTest, TheFlyingPathPausesOnItsLastWaypoint) {
    Load(FollowerScene("EnemyFlyPath", "Once", {{{1, 0}, 9}}));
    EnemyFlyPath& f = Follower<EnemyFlyPath>();
    using A = EnemyFlyPath::ActionMove;
    EXPECT_EQ(f.actionMove(), A::NoMove) << "on creation";
    f.Move();  // stands on the entry, takes no step, picks the last (only) waypoint
    EXPECT_EQ(f.actionMove(), A::NoMove);
    EXPECT_EQ(Here(), (Vector2{10, 5}));
    f.Move();  // the held-back tick: no step, but the flag comes back
    EXPECT_EQ(Here(), (Vector2{10, 5}));
    EXPECT_EQ(f.actionMove(), A::Move);
    int travelling = 0;
    // The exact comparison works because the last step ends on the waypoint itself instead of
    // passing it. The limit of 100 keeps a follower that misses it from looping forever.
    while (!(Here() == Vector2{11, 5}) && travelling < 100) {
        f.Move();
        ++travelling;
        if (!(Here() == Vector2{11, 5})) {
            EXPECT_EQ(f.actionMove(), A::Move);
        }
    }
    // A tick covers 0.18 units, so five of them reach 0.90 and the sixth closes the last 0.10.
    EXPECT_EQ(travelling, 6);  // 1 unit at 9 per second, 0.02 s a step
    EXPECT_EQ(f.actionMove(), A::NoMove) << "the arrival tick";
    for (int i = 0; i < 3; ++i) {
        f.Move();
        EXPECT_EQ(f.actionMove(), A::NoMove) << "standing on it";
        EXPECT_EQ(Here(), (Vector2{11, 5}));
    }
}

// The pause belongs to the last waypoint of a path that ends there. Here the single waypoint is
// also the last, yet in a Loop the flag must stay at Move through every arrival; forty ticks at
// 0.2 units make about four round trips.
TEST_F(PathTest, TheFlyingPathKeepsMovingOnALoopAndServesItsEntry) {
    Load(FollowerScene("EnemyFlyPath", "Loop", {{{1, 0}, 10}}));
    EnemyFlyPath& f = Follower<EnemyFlyPath>();
    f.Move();
    EXPECT_EQ(f.actionMove(), EnemyFlyPath::ActionMove::Move);
    for (int i = 0; i < 40; ++i) {
        f.Move();
        EXPECT_EQ(f.actionMove(), EnemyFlyPath::ActionMove::Move);
    }
    EXPECT_EQ(f.GetLocalEntry(), (Vector2{10, 5}));
}

TEST_F(PathTest, PlatformsAndCloudsMoveOnlyWhilePlaying) {
    // TrapMovePath holds the path but needs a PlatformMove to drive it, whereas CloudMove in the
    // second case follows its path by itself.
    const std::string platform = R"(, {"type": "PlatformMove", "_trapMovePath": {"ref": "Mover", "component": "TrapMovePath"}})";
    struct Case {
        const char* what;
        std::string scene;
    };
    const Case cases[] = {{"platform", FollowerScene("TrapMovePath", "Loop", {{{5, 0}, 1}}, platform)},
                          {"cloud", FollowerScene("CloudMove", "Loop", {{{5, 0}, 1}})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (GameStatus still : {GameStatus::MenuLevel, GameStatus::Pause, GameStatus::Result}) {
            // Set before Load, because Load already runs a fixed step and that step has to see the
            // status under test.
            GameManager::gameStatus = still;
            Load(c.scene);
            rt->FixedFrames(20);
            EXPECT_EQ(Here(), (Vector2{10, 5})) << static_cast<int>(still);
        }
        GameManager::gameStatus = GameStatus::Playing;
        Load(c.scene);
        rt->FixedFrames(20);
        // Twenty ticks at speed 1 cover about 0.4 units of the 5 unit leg, so 0.1 is passed with
        // room to spare and the follower has not turned back.
        EXPECT_GT(Here().x, 10.1f);
        GameManager::gameStatus = GameStatus::MenuLevel;
    }
}

// --- In a recycled map segment -----------------------------------------------------------------

// A segment 10 long holding a platform on a holder that stands off the segment's root, so that
// the frame of the remembered points is the segment and not the platform's parent.
std::string PathSegment(const std::string& letter) {
    // Measured from the segment's root, the platform's entry is (2, 1) + (1, 0) = (3, 1) and the
    // bird's (2, 1) + (2, 1) = (4, 2). The boundary points have no colliders, since the test
    // enters them by calling PlayerEntered.
    return R"({"root": {"name": "Seg )" + letter + R"(", "position": [100, 50, 0],
      "components": [{"type": "TileMapManager"}], "children": [
        {"name": "StartPoint", "components": [{"type": "SetPointTileMap", "_pointTileMap": "Start",
          "_tileMapManager": {"ref": ".", "component": "TileMapManager"}}]},
        {"name": "EndPoint", "position": [10, 0], "components": [{"type": "SetPointTileMap", "_pointTileMap": "End",
          "_tileMapManager": {"ref": ".", "component": "TileMapManager"}}]},
        {"name": "Holder", "position": [2, 1], "children": [
          {"name": "Platform", "position": [1, 0], "components": [{"type": "TrapMovePath", "_StypeMove": "Loop",
            "_listPointMoveEditor": [{"localTarget": [0, 2], "speedMove": 1}]}]},
          {"name": "Bird", "position": [2, 1], "components": [{"type": "EnemyFlyPath", "_StypeMove": "ClosedLoop",
            "_listPointMoveEditor": [{"localTarget": [1, 0], "speedMove": 1}]}]}]}]}})";
}

TEST_F(PathTest, FollowersComeBackToTheirPlaceInTheSegmentAtEveryShowing) {
    for (const char* l : {"A", "B", "C"}) assets.Write(std::string("prefabs/path_") + l + ".json", PathSegment(l));
    Load(R"({"objects": [
      {"name": "Map", "components": [{"type": "MapManager", "_tileMapStart": {"ref": "Start", "component": "TileMapManager"},
        "_listTileMapRandom": ["prefabs/path_A.json", "prefabs/path_B.json", "prefabs/path_C.json"]}]},
      {"name": "Start", "components": [{"type": "TileMapManager"}], "children": [
        {"name": "EndPoint", "position": [8, 0], "components": [{"type": "SetPointTileMap", "_pointTileMap": "End",
          "_tileMapManager": {"ref": "Start", "component": "TileMapManager"}}]}]}]})");
    game::MapManager& map = *game::MapManager::Instance;
    // Gives a child's place in the segment's own frame, so the same numbers hold wherever the row
    // has put the segment.
    auto local = [](game::TileMapManager* seg, const char* path) {
        const engine::Vector3 w = seg->transform().Find(path)->position();
        return seg->transform().InverseTransformPoint({w.x, w.y});
    };
    auto expectNear = [](Vector2 a, Vector2 b, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    };
    std::map<std::string, int> showings;
    // Three templates cycle in a fixed order: eight shifts show each segment a third time.
    for (int shift = 0; shift < 8; ++shift) {
        for (int slot = 0; slot < 3; ++slot) {
            game::TileMapManager* seg = map.Shown(slot);
            // Thirty ticks at 0.02 units carry each follower more than half a unit from its entry,
            // so one that was not put back would miss the 1e-3 tolerance by far.
            for (int i = 0; i < 30; ++i) seg->transform().Find("Holder/Platform")->gameObject().GetComponent<TrapMovePath>()->Move();
            for (int i = 0; i < 30; ++i) seg->transform().Find("Holder/Bird")->gameObject().GetComponent<EnemyFlyPath>()->Move();
        }
        map.Shown(1)->setPointStart->PlayerEntered();
        // With three templates this is the segment that has just left slot 0, now reset and moved
        // to the end of the row.
        game::TileMapManager* fresh = map.Shown(2);
        // The count starts at the first return to the row, so one is added for the showing in the
        // first fill: the first return is reported as showing 2.
        const std::string what = fresh->gameObject().name() + " showing " + std::to_string(++showings[fresh->gameObject().name()] + 1);
        SCOPED_TRACE(what);
        expectNear(local(fresh, "Holder/Platform"), {3, 1}, "platform back on its entry");
        expectNear(local(fresh, "Holder/Bird"), {4, 2}, "bird back on its entry");
        auto* bird = fresh->transform().Find("Holder/Bird")->gameObject().GetComponent<EnemyFlyPath>();
        // The entry is served in world coordinates, so it has to travel with the segment. One
        // remembered from the previous showing would lie outside the expected place in the
        // segment's frame.
        expectNear(fresh->transform().InverseTransformPoint(bird->GetLocalEntry()), {4, 2}, "entry served where it is now");
        auto* platform = fresh->transform().Find("Holder/Platform")->gameObject().GetComponent<TrapMovePath>();
        platform->Move();
        // The Move before this stands on the entry and just picks the waypoint, so the target is
        // (3, 1) + (0, 2) = (3, 3) in the segment.
        expectNear(fresh->transform().InverseTransformPoint(platform->TargetWorld()), {3, 3}, "heads for its waypoint here");
    }
    // Eight shifts over three segments in a fixed cycle bring two of them back three times and the
    // third twice.
    EXPECT_GE(showings["Seg A"], 2);
    EXPECT_GE(showings["Seg B"], 2);
}

}  // namespace
