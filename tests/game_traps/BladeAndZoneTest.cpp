/*
 * Checks traps that hurt on contact, and a zone that strikes on each step of contact, by running
 * small scenes and reading what the hero's probe and the shared journal collected. The blade tests
 * draw most of their scenes from one table of trap kinds: they loop over it for shared behaviour
 * and pick rows by index for the rest. A load builds a new scene, so the hero's hits start from
 * none. Changing the static game status afterwards shows which motion stops outside play.
 */
#include <cmath>

#include "game/core/GameManager.h"
#include "game/traps/TrapPendulum.h"
#include "game_traps/TrapFixture.h"

using engine::Vector2;
using game::GameManager;
using game::GameStatus;
using test::Recorder;

namespace {

// Each trap kind that hurts on touch, standing at (0, 0) with a trigger 1 unit wide, damage 4
// where it can be set (the spinning blade keeps its 10, the deadly area its 1000).
struct Kind {
    const char* name;
    std::string json;
    int damage;
};

// The given text lands between two commas, so it must be a comma-separated list of component
// objects with no comma at either end.
std::string Hurter(const std::string& components) {
    return R"({"name": "Trap", "position": [0, 0], "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, )" + components +
           R"(, {"type": "Recorder", "label": "hit"}]})";
}

// A bare member rather than an object: it goes last inside a component's braces, and the caller
// adds the closing brace. The target name has to match the "Trap" that Hurter writes.
const std::string kNote = R"("_eventCollision": [{"target": "Trap", "component": "Recorder", "method": "Note"}])";

// Tests pick rows by position (1 pendulum, 2 spinning blade, 3 deadly area), so a new kind belongs
// at the end.
std::vector<Kind> HurtingKinds() {
    return {
        {"moving blade", Hurter(R"({"type": "TrapMovePath"}, {"type": "TrapMoveDamage", "damage": 4, "_trapMovePath": {"ref": "Trap", "component": "TrapMovePath"}, )" + kNote + "}"), 4},
        {"pendulum", Hurter(R"({"type": "TrapPendulum", "damage": 4, "rotation": 30, "speedRotation": 1, )" + kNote + "}"), 4},
        {"spinning blade", Hurter(R"({"type": "TrapRotation"})"), 10},
        {"deadly area", Hurter(R"({"type": "TrapDie"})"), 1000},
        {"rock", Hurter(R"({"type": "TrapRockFall", "damage": 4, )" + kNote + "}"), 4},
    };
}

class BladeTest : public test::TrapTest {
protected:
    float Angle() { return Get("Trap").transform().localRotation(); }
};

TEST_F(BladeTest, EveryTrapHurtsThePlayerOnceOnTouchAndPassesTheInvulnerableOne) {
    for (const Kind& k : HurtingKinds()) {
        SCOPED_TRACE(k.name);
        Load(k.json);
        Get("Trap").SetActive(true);  // the rock hides itself until woken
        Recorder::Journal().clear();
        // The hero's box is 0.6 wide, so at 0.2 it covers -0.1 to 0.5 and overlaps the trap's -0.5
        // to 0.5. It stays there for all five steps, which tells one hit per touch from one hit
        // per step.
        PutHero({0.2f, 0});
        rt->FixedFrames(5);
        EXPECT_EQ(hero().hits, (std::vector<int>{k.damage})) << "one touch, one hit";

        Load(k.json, "IgnorePlayer");
        Get("Trap").SetActive(true);
        PutHero({0.2f, 0});
        rt->FixedFrames(5);
        EXPECT_TRUE(hero().hits.empty());
    }
}

TEST_F(BladeTest, BladesNoteTheirHit) {
    for (const Kind& k : HurtingKinds()) {
        // Leaves out the spinning blade and the deadly area, whose JSON carries no event to note.
        if (k.json.find("_eventCollision") == std::string::npos) continue;
        SCOPED_TRACE(k.name);
        Load(k.json);
        Get("Trap").SetActive(true);
        Recorder::Journal().clear();
        PutHero({0.2f, 0});
        rt->FixedFrames(3);
        EXPECT_EQ(Recorder::Take(), (std::vector<std::string>{"hit"}));
    }
}

TEST_F(BladeTest, TheDeadlyAreaIsUsedUpByOneHitUntilItsReset) {
    // Copied by value: the table is a temporary, and a reference to one of its rows would dangle
    // after this line.
    const Kind area = HurtingKinds()[3];
    Load(area.json);
    PutHero({0.2f, 0});
    rt->FixedFrames(3);
    EXPECT_FALSE(Get("Trap").activeSelf());
    // Leaving and coming back makes a fresh touch, so the count staying at one is due to the
    // hidden trap and not to an unbroken contact.
    PutHero({-5, 0});
    rt->FixedFrames(2);
    PutHero({0.2f, 0});
    rt->FixedFrames(3);
    EXPECT_EQ(hero().hits.size(), 1u);
    // The hero still stands on the trap here, so the second hit comes without any new move.
    Get("Trap").GetComponent<game::TrapManager>()->ResetObject();
    EXPECT_TRUE(Get("Trap").activeSelf());
    rt->FixedFrames(3);
    EXPECT_EQ(hero().hits.size(), 2u) << "armed again";
}

TEST_F(BladeTest, APendulumSwingsAtTenDegreesASecondPerFactorAndTurnsAtItsAmplitude) {
    Load(HurtingKinds()[1].json);
    // Load has already run one step, and 100 steps of 0.02 s are 2 s, hence 20 degrees at 10 a
    // second.
    rt->FixedFrames(99);  // 100 steps of play in all
    EXPECT_NEAR(Angle(), -20.0f, 1e-3f) << "starts towards negative angles";
    float low = 0, high = 0;
    // 1500 steps are 30 s, or 300 degrees of travel. A full swing from -30 to 30 and back is 120,
    // so both ends are reached more than once. The tolerance of 0.21 allows for one step of 0.2
    // degrees.
    for (int i = 0; i < 1500; ++i) {
        rt->FixedFrames(1);
        low = std::min(low, Angle());
        high = std::max(high, Angle());
    }
    EXPECT_NEAR(low, -30.0f, 0.21f);
    EXPECT_NEAR(high, 30.0f, 0.21f);
    GameManager::gameStatus = GameStatus::Result;
    const float frozen = Angle();
    rt->FixedFrames(50);
    EXPECT_EQ(Angle(), frozen);
}

TEST_F(BladeTest, ASpinningBladeTurnsAtTheSquareOfItsFactor) {
    Load(HurtingKinds()[2].json);
    const float start = Get("Trap").transform().rotation();
    rt->Frames(30);  // half a second of 1/60 s frames
    // Adding 360 before the remainder keeps the difference positive across the wrap: from 350 to
    // 40 gives -310 + 360 = 50. One frame turns the blade about 1.7 degrees, so the tolerance of 2
    // forgives a single frame.
    EXPECT_NEAR(std::fmod(Get("Trap").transform().rotation() - start + 360.0f, 360.0f), 50.0f, 2.0f);
    GameManager::gameStatus = GameStatus::MenuLevel;
    const float frozen = Get("Trap").transform().rotation();
    rt->Frames(30);
    EXPECT_EQ(Get("Trap").transform().rotation(), frozen);
}

TEST_F(BladeTest, AMovingBladeFollowsItsPathOnPhysicsStepsWhilePlaying) {
    Load(Hurter(R"({"type": "TrapMovePath", "_StypeMove": "Loop", "_listPointMoveEditor": [{"localTarget": [4, 0], "speedMove": 2}]},
        {"type": "TrapMoveDamage", "damage": 4, "_trapMovePath": {"ref": "Trap", "component": "TrapMovePath"}})"));
    Seconds(1.0f);
    // 1.96 is one step of travel (2 * 0.02) short of the full 2 units, and the tolerance takes in
    // both.
    EXPECT_NEAR(Pos(Get("Trap")).x, 1.96f, 0.05f);
    GameManager::gameStatus = GameStatus::Pause;
    Seconds(1.0f);
    EXPECT_NEAR(Pos(Get("Trap")).x, 1.96f, 0.05f);
}

// --- the kill zone ------------------------------------------------------------------------------

class KillZoneTest : public test::TrapTest {
protected:
    void LoadZone(const std::string& heroLayer) {
        // On "Floor": the one layer that enemy shots meet besides the player's.
        Load(R"({"name": "Zone", "layer": "Floor", "position": [0, 0], "components": [
            {"type": "BoxCollider2D", "size": [4, 1], "isTrigger": true}, {"type": "TrapDieAll"}]})",
             heroLayer, {0, 0});
    }
};

TEST_F(KillZoneTest, ItStrikesOnEveryStepOfContactOnAnyLayer) {
    for (const char* layer : {"Player", "IgnorePlayer", "Enemy", "EnemyBullet"}) {
        SCOPED_TRACE(layer);
        LoadZone(layer);
        rt->FixedFrames(10);
        // The lower bound leaves room for the first steps, where contact may not be reported yet.
        // Once contact is settled the count below has to be exact.
        ASSERT_GE(hero().hits.size(), 8u);
        for (int h : hero().hits) EXPECT_EQ(h, 10000);
        const size_t before = hero().hits.size();
        rt->FixedFrames(5);
        EXPECT_EQ(hero().hits.size(), before + 5) << "one strike per step";
    }
}

TEST_F(KillZoneTest, ItSparesEverythingOutsidePlay) {
    // Set before loading, because Load itself runs a physics step with the hero already inside the
    // zone.
    GameManager::gameStatus = GameStatus::Result;
    LoadZone("Player");
    rt->FixedFrames(10);
    EXPECT_TRUE(hero().hits.empty());
}

}  // namespace
