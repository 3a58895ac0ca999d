/*
 * Tests two traps that fall once woken: a rock that starts hidden, drops for five seconds of play
 * and vanishes, and stairs that let go of one step a second. The tests wake a trap, advance the
 * physics steps and compare positions with speed times time. The two differ outside play, where
 * the rock and its clock stand still while the stairs go on releasing and falling. Resets are
 * tried midway, so that leftover time or movement would show.
 */
#include "game/core/GameManager.h"
#include "game/traps/TrapRockFall.h"
#include "game/traps/TrapStairsFall.h"
#include "game_traps/TrapFixture.h"

using engine::Vector2;
using game::GameManager;
using game::GameStatus;
using test::Recorder;

namespace {

class FallingTest : public test::TrapTest {
protected:
    // A rock at (0, 10) turned a quarter to the left: its own "right" (1, 0) points up the world,
    // so a direction of (-1, 0) at speed 2 drops it 2 units a second.
    void LoadRock(const std::string& heroLayer = "Player") {
        Load(R"({"name": "Rock", "position": [0, 10], "rotation": 90, "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "CircleCollider2D", "radius": 0.4, "isTrigger": true},
            {"type": "TrapRockFall", "directionMove": [-1, 0], "speedMove": 2, "damage": 3,
             "_eventCollision": [{"target": "Rock", "component": "Recorder", "method": "Note"}]},
            {"type": "Recorder", "label": "rock hit"}]})",
             heroLayer);
        Recorder::Journal().clear();
    }
    game::TrapRockFall& rock() { return *Get("Rock").GetComponent<game::TrapRockFall>(); }

    // Three steps at x = 0, 2 and 4, all at height 0, so a step's y is simply how far it has
    // fallen. The list order in the JSON sets the order in which the tests expect them to drop.
    void LoadStairs() {
        std::string steps;
        // The separator is left out before the first step to keep the joined JSON valid.
        for (int i = 0; i < 3; ++i)
            steps += std::string(i ? ", " : "") + R"({"name": "Step)" + std::to_string(i) + R"(", "position": [)" +
                     std::to_string(2 * i) + R"(, 0]})";
        Load(R"({"name": "Stairs", "components": [
            {"type": "TrapStairsFall", "speedFall": 3, "timeEffectFall": 1,
             "listStairFall": [{"ref": "Stairs/Step0"}, {"ref": "Stairs/Step1"}, {"ref": "Stairs/Step2"}],
             "_eventStairFall": [{"target": "Stairs", "component": "Recorder", "method": "Note"}]},
            {"type": "Recorder", "label": "drop"}], "children": [)" + steps + "]}");
        Recorder::Journal().clear();
    }
    game::TrapStairsFall& stairs() { return *Get("Stairs").GetComponent<game::TrapStairsFall>(); }
    float StepY(int i) { return Pos(Get("Stairs/Step" + std::to_string(i))).y; }
};

TEST_F(FallingTest, ARockWaitsHiddenThenFallsInItsOwnAxesForFiveSeconds) {
    LoadRock();
    EXPECT_FALSE(Get("Rock").activeSelf()) << "hidden before its first frame";
    rock().ActivitedObject();
    ASSERT_TRUE(Get("Rock").activeSelf());
    Seconds(1.0f);
    EXPECT_NEAR(Pos(Get("Rock")).x, 0.0f, 1e-3f);
    EXPECT_NEAR(Pos(Get("Rock")).y, 8.0f, 1e-3f);
    // 50 + 199 steps make 249, one short of the 250 in five seconds; the three steps that follow
    // pass the limit.
    Seconds(3.98f);
    EXPECT_TRUE(Get("Rock").activeSelf());
    Seconds(0.06f);
    EXPECT_FALSE(Get("Rock").activeSelf()) << "gone after five seconds of play";
}

TEST_F(FallingTest, ARockStandsStillOutsidePlay) {
    LoadRock();
    rock().ActivitedObject();
    GameManager::gameStatus = GameStatus::Result;
    // Longer than the rock's five seconds, so its still being active shows that its clock stands
    // too, not just its motion.
    Seconds(6.0f);
    EXPECT_TRUE(Get("Rock").activeSelf());
    EXPECT_EQ(Pos(Get("Rock")), (Vector2{0, 10}));
}

TEST_F(FallingTest, ARockHitsThePlayerAndFallsOn) {
    LoadRock();
    rock().ActivitedObject();
    // The hero's top is at 7.5 and the rock's radius is 0.4, so they meet when the rock reaches
    // 7.9, after about 1.05 s. After 2 s the rock is near 6, which proves that the hit did not
    // stop it.
    PutHero({0, 7});
    Seconds(2.0f);
    EXPECT_EQ(hero().hits, (std::vector<int>{3}));
    EXPECT_EQ(Recorder::Take(), (std::vector<std::string>{"rock hit"}));
    EXPECT_LT(Pos(Get("Rock")).y, 6.5f);

    LoadRock("IgnorePlayer");
    rock().ActivitedObject();
    PutHero({0, 7});
    Seconds(2.0f);
    EXPECT_TRUE(hero().hits.empty()) << "the invulnerable player is not hit";
    EXPECT_TRUE(Recorder::Take().empty());
}

TEST_F(FallingTest, AResetPutsTheRockBackHiddenAndRearmed) {
    LoadRock();
    rock().ActivitedObject();
    Seconds(1.0f);
    rock().ResetObject();
    EXPECT_EQ(Pos(Get("Rock")), (Vector2{0, 10}));
    EXPECT_EQ(rock().timeMove(), 0.0f);
    EXPECT_FALSE(Get("Rock").activeSelf()) << "waiting to be woken again";
    rock().ActivitedObject();
    // With the second spent before the reset this would make 5.9 s, so the rock is only still
    // there if its clock began again.
    Seconds(4.9f);
    EXPECT_TRUE(Get("Rock").activeSelf()) << "a whole five seconds again";
}

TEST_F(FallingTest, StepsDropOneASecondInOrderAndFallForGood) {
    LoadStairs();
    stairs().ActivitedObject();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        int ticks = 0;
        // The cap of 200 ticks makes a step that is not released fail the checks below instead of
        // looping forever.
        while (stairs().released() == i && ticks < 200) {
            rt->FixedFrames(1);
            ++ticks;
        }
        // Just over a second after the one before (50 steps of 0.02 s make 1 s, give or take a bit).
        EXPECT_GE(ticks, 50);
        EXPECT_LE(ticks, 51);
        EXPECT_EQ(stairs().released(), i + 1);
        EXPECT_EQ(Recorder::Count("drop"), i + 1);
        // Steps still waiting must not have moved at all, hence the exact comparison.
        for (int later = i + 1; later < 3; ++later) EXPECT_EQ(StepY(later), 0.0f);
    }
    Seconds(3.0f);
    EXPECT_EQ(Recorder::Count("drop"), 3) << "no more events once all are released";
    // The first step has fallen for about five seconds at 3 units a second, and keeps going.
    EXPECT_LT(StepY(0), -14.0f);
    // Released about a second apart, the last two have fallen for roughly 3 s and 4 s, to around
    // -9 and -12.
    EXPECT_GT(StepY(2), StepY(1)) << "released last, fallen least";
    EXPECT_LT(StepY(2), 0.0f);
}

TEST_F(FallingTest, ReleasedStepsFallOnOutsidePlay) {
    LoadStairs();
    stairs().ActivitedObject();
    GameManager::gameStatus = GameStatus::Result;
    // Releases are due at about 1, 2 and 3 s, so two are out by now. The first has fallen for some
    // 1.5 s at 3 units a second, to about -4.5.
    Seconds(2.5f);
    EXPECT_EQ(stairs().released(), 2);
    EXPECT_LT(StepY(0), -3.0f);
}

TEST_F(FallingTest, AResetPutsEveryStepBackAndStopsTheRelease) {
    LoadStairs();
    stairs().ActivitedObject();
    // Stops halfway through the wait for the third step, so the reset meets both fallen steps and
    // a running timer.
    Seconds(2.5f);
    stairs().ResetObject();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StepY(i), 0.0f);
    EXPECT_EQ(stairs().released(), 0);
    Seconds(2.0f);
    EXPECT_EQ(StepY(0), 0.0f) << "idle until woken again";
    stairs().ActivitedObject();
    // If the half second left from before the reset were kept, 0.5 + 0.9 would pass one second and
    // release a step here.
    Seconds(0.9f);
    EXPECT_EQ(stairs().released(), 0) << "the first step waits its whole second again";
}

}  // namespace
