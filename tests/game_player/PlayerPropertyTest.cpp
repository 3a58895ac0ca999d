/*
 * Runs the player inside a small physics scene and checks health, death, invulnerability, status,
 * animation, contact attacks, view limits and both resets. A test builds the scene, usually
 * switches the game to play, acts on the player or its body, advances fixed frames, then compares
 * the resulting state and the event journal. The journal, the game status and the singleton
 * instances are static, so state left by an earlier step of a test shows in later checks unless it
 * is cleared. The scene must exist before the player accessors are used, because they dereference
 * those instances. Time moves only through the frames a test runs, so a check right after a call
 * sees what the call itself did.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game_player/PlayerFixture.h"

using engine::Vector2;
using game::GameStatus;
using game::PlayerStatus;
using game::PlayerStype;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

// The health listener writes into the same journal as the fixture's event recorders, so a single
// comparison covers the values and their order among the other events.
class PlayerPropertyTest : public test::PlayerTest {
protected:
    // Health as the listeners hear it.
    void ListenHealth() {
        // Registering calls the listener at once with the present values, so an "hp:" entry
        // appears before anything has changed. A test that wants later entries only has to clear
        // the journal after this call.
        player().AddEventUpdateHealth(
            [](int hp, int full) { Recorder::Journal().push_back("hp:" + std::to_string(hp) + "/" + std::to_string(full)); });
    }
    // No tolerance: a colour blended between the own colour and the flash colour matches neither.
    static bool SameColour(engine::Color a, engine::Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
};

// --- health, damage and death --------------------------------------------------------------------

TEST_F(PlayerPropertyTest, AHitThatLeavesHealthHurtsAndTellsTheListeners) {
    Build();
    Play();
    ListenHealth();
    player().TakeDamage(30);
    EXPECT_EQ(player().GetHPCurrent(), 70);
    EXPECT_FALSE(player().CheckFullHp());
    // The first entry comes from registering the listener, the second from the hit (100 - 30 =
    // 70). The new health is announced before the "damage" event.
    EXPECT_EQ(Recorder::Take(), (Journal{"hp:100/100", "hp:70/100", "damage"}));
    EXPECT_EQ(bodyObject().layer(), LayerPlayer());
    EXPECT_EQ(game::GameManager::gameStatus, GameStatus::Playing);
}

TEST_F(PlayerPropertyTest, DamageEqualToTheHealthLeftKillsOnce) {
    Build();
    Play();
    // Leaves 40, so the next hit of 40 lands exactly on zero, the boundary between hurt and dead.
    player().TakeDamage(60);
    // A moving body, so that the zero velocity checked below can only come from the death.
    body().SetVelocity({2.0f, 3.0f});
    // Drops the "damage" entry of the first hit. What is taken below belongs to the killing hit
    // alone, which raises "die" and no "damage".
    Recorder::Journal().clear();

    player().TakeDamage(40);

    EXPECT_EQ(player().GetHPCurrent(), 0);
    EXPECT_EQ(Recorder::Take(), (Journal{"die", "lose:0"}));
    EXPECT_EQ(body().velocity().x, 0.0f);
    EXPECT_EQ(body().velocity().y, 0.0f);
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    EXPECT_EQ(level().GetLife(), 2);
    // No frame has run since the hit: the life, the layer, the velocity and the game status all
    // change within the TakeDamage call.
    EXPECT_EQ(game::GameManager::gameStatus, GameStatus::Result);

    // Dead: further hits change nothing, also once play resumes before the new life.
    SetStatus(GameStatus::Playing);
    // With the status still at Result the hit would be ignored for that reason alone, so play is
    // restored first to show that being dead is enough.
    player().TakeDamage(10);
    EXPECT_TRUE(Recorder::Journal().empty());
    EXPECT_EQ(level().GetLife(), 2);
}

TEST_F(PlayerPropertyTest, HealthNeverGoesBelowZero) {
    Build();
    Play();
    ListenHealth();
    // 100 - 250 would be -150. Both the stored health and the value the listener hears must stop
    // at 0.
    player().TakeDamage(250);
    EXPECT_EQ(player().GetHPCurrent(), 0);
    EXPECT_EQ(Recorder::Take(), (Journal{"hp:100/100", "hp:0/100", "die", "lose:0"}));
}

class PlayerHitOutsidePlayTest : public PlayerPropertyTest, public ::testing::WithParamInterface<GameStatus> {};

TEST_P(PlayerHitOutsidePlayTest, IsIgnored) {
    Build();
    SetStatus(GetParam());
    // A full 100 would kill during play, so a hit that got through would show in the health, the
    // journal and the lives.
    player().TakeDamage(100);
    EXPECT_EQ(player().GetHPCurrent(), 100);
    EXPECT_TRUE(Recorder::Journal().empty());
    EXPECT_EQ(level().GetLife(), 3);
}

INSTANTIATE_TEST_SUITE_P(Statuses, PlayerHitOutsidePlayTest,
                         ::testing::Values(GameStatus::MenuLevel, GameStatus::Pause, GameStatus::Result));

// --- invulnerability -----------------------------------------------------------------------------

// Physics steps of 0.125 s: lengths and elapsed times add up exactly.
class PlayerUndyingTest : public PlayerPropertyTest {
protected:
    // Builds the scene and starts play for every test of this suite; the tests must not call Build
    // themselves.
    void SetUp() override {
        PlayerPropertyTest::SetUp();
        test::PlayerSetup setup;
        // 0.125 is a power of two, so sums of steps are exact in binary floating point. With 0.02
        // the comparison at the exact end could fall one step to either side.
        setup.fixedStep = kStep;
        Build(setup);
        Play();
    }
    // Physics steps until the invulnerability ends (at most `limit`).
    int StepsUntilItEnds(int limit = 200) {
        // The step runs before the check, so the count includes the step on which the
        // invulnerability ended. The default limit is 200 × 0.125 = 25 s, far beyond the longest
        // wait here, and -1 cannot be mistaken for a count.
        for (int n = 1; n <= limit; ++n) {
            rt->FixedFrames(1);
            if (!player().isUndyingNow()) return n;
        }
        return -1;
    }
    static constexpr float kStep = 0.125f;
};

TEST_F(PlayerUndyingTest, EndsOnTheFirstStepStrictlyPastItsLength) {
    player().StartUndying(0.5f);
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    rt->FixedFrames(4);  // exactly 0.5 s
    EXPECT_TRUE(player().isUndyingNow());
    // The fifth step reaches 0.625 s, the first time past 0.5. This same call restores the layer
    // and the sprite's own colour.
    rt->FixedFrames(1);
    EXPECT_FALSE(player().isUndyingNow());
    EXPECT_EQ(bodyObject().layer(), LayerPlayer());
    EXPECT_TRUE(SameColour(sprite().color(), kOwnColour));
}

TEST_F(PlayerUndyingTest, AShorterOneOnlySetsTheLayer) {
    player().StartUndying(2.0f);
    // Restores the layer without stopping the timer. Without this line the layer check below would
    // already hold from the first start and prove nothing about the second.
    player().EndEffectItemsPower();  // back on "Player" while 2 s remain
    player().StartUndying(0.5f);
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    EXPECT_EQ(player().undyingLength(), 2.0f);
    // 2 / 0.125 = 16 steps only reach the length, and the 17th passes it. Had the shorter length
    // taken over, the answer would be 5.
    EXPECT_EQ(StepsUntilItEnds(), 17);  // 2 s, not 0.5 s
}

TEST_F(PlayerUndyingTest, ALongerOneRestarts) {
    player().StartUndying(2.0f);
    rt->FixedFrames(8);  // 1 s left
    player().StartUndying(3.0f);
    // 3 / 0.125 = 24 steps, plus one to pass the end. If the second already elapsed still counted,
    // only 17 would remain.
    EXPECT_EQ(StepsUntilItEnds(), 25);  // a whole new 3 s
}

TEST_F(PlayerUndyingTest, ItsTimeStandsStillOutsidePlay) {
    player().StartUndying(0.5f);
    SetStatus(GameStatus::Pause);
    // 20 steps are 2.5 s, five times the length, so a timer that ran during the pause would be
    // long over.
    rt->FixedFrames(20);
    EXPECT_TRUE(player().isUndyingNow());
    SetStatus(GameStatus::Playing);
    // The full 4 + 1 steps are still to come: the pause used up nothing.
    EXPECT_EQ(StepsUntilItEnds(), 5);
}

TEST_F(PlayerUndyingTest, TheFirstNewLifeGivesOneSecondAndALaterOneTheLastLength) {
    player().ResetLife();
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    // 1 / 0.125 = 8 steps reach the length, the ninth ends it.
    EXPECT_EQ(StepsUntilItEnds(), 9);  // 1 s

    player().StartUndying(5.0f);
    EXPECT_EQ(StepsUntilItEnds(), 41);
    // The 5 s have run out by now, but their length is remembered and becomes the length for this
    // new life. 5 / 0.125 = 40, plus one, gives 41 steps again.
    player().ResetLife();
    EXPECT_EQ(player().undyingLength(), 5.0f);
    EXPECT_EQ(StepsUntilItEnds(), 41);  // 5 s again
}

// The flash follows the tenths of the physics clock: even tenths show the flash colour.
TEST_F(PlayerPropertyTest, TheFlashColourFollowsTheTenthsOfThePhysicsClock) {
    Build();  // steps of 0.02 s
    Play();
    // Longer than the 400 × 0.02 = 8 s of the loop, so the flashing does not end on the way.
    player().StartUndying(100.0f);
    for (int i = 0; i < 400; ++i) {  // past 4.5 s, where a float clock falls a step behind
        rt->FixedFrames(1);
        // Rounding to whole steps removes the drift of the float clock, so the expected colour is
        // worked out in integers.
        const long step = std::lround(engine::Time::fixedTime() / 0.02);
        // Step 7 is 14 hundredths, tenth 1, odd: own colour. Step 10 is 20 hundredths, tenth 2,
        // even: flash colour.
        const long tenth = (2 * step) / 10;  // hundredths of a second, truncated to tenths
        SCOPED_TRACE("physics clock " + std::to_string(step * 2) + " hundredths");
        EXPECT_TRUE(SameColour(sprite().color(), tenth % 2 == 0 ? kFlashColour : kOwnColour));
    }
}

// --- status and animation ------------------------------------------------------------------------

struct VelocityCase {
    Vector2 velocity;
    PlayerStatus status;
};
// GoogleTest finds this by argument-dependent lookup to print a failing parameter, so it has to
// stay in the namespace of the struct.
void PrintTo(const VelocityCase& c, std::ostream* os) { *os << c.velocity.x << "," << c.velocity.y; }

class PlayerStatusTest : public PlayerPropertyTest, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(PlayerStatusTest, FollowsTheVelocity) {
    Build();
    Play();
    body().SetVelocity(GetParam().velocity);
    // The status is worked out in the frame, not when the velocity is set, so one step has to run.
    // Gravity is 0 by default and leaves the velocity as given.
    rt->FixedFrames(1);
    EXPECT_EQ(player().playerStatus(), GetParam().status);
}

// A speed of 1e-6 counts as standing still. Vertical movement wins over horizontal: (3, 0.5) is
// Fly, not Move. The sign of either component does not matter.
INSTANTIATE_TEST_SUITE_P(Table, PlayerStatusTest,
                         ::testing::Values(VelocityCase{{0.0f, 0.0f}, PlayerStatus::Idle},
                                           VelocityCase{{1e-6f, 0.0f}, PlayerStatus::Idle},
                                           VelocityCase{{3.0f, 0.0f}, PlayerStatus::Move},
                                           VelocityCase{{-2.0f, 0.0f}, PlayerStatus::Move},
                                           VelocityCase{{0.0f, -1.0f}, PlayerStatus::Fly},
                                           VelocityCase{{3.0f, 0.5f}, PlayerStatus::Fly}));

TEST_F(PlayerPropertyTest, TheStatusStandsStillOutsidePlayAndASwingHoldsIt) {
    Build();
    // This velocity gives Move during play; here play has not started, so the status keeps its
    // Idle.
    body().SetVelocity({3.0f, 0.0f});
    rt->FixedFrames(2);
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Idle);
    Play();
    Press();
    // Without the rope a still body would turn Idle, and one pulled upwards would turn Fly. Swing
    // has to survive both.
    body().SetVelocity({0.0f, 0.0f});
    rt->FixedFrames(3);
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Swing);
}

TEST_F(PlayerPropertyTest, AnimationParametersFollowTheStatus) {
    Build();
    Play();
    struct Row {
        Vector2 velocity;
        bool isMove, isFly;
    };
    // Flying leaves "isMove" as it was.
    const Row rows[] = {{{3, 0}, true, false}, {{3, 1}, true, true}, {{0, 0}, false, false}, {{0, -2}, false, true}};
    // The order of the rows matters, because they share one scene. The second expects "isMove"
    // true only because the first set it, and the last expects it false only because the third
    // cleared it.
    for (const Row& r : rows) {
        body().SetVelocity(r.velocity);
        rt->FixedFrames(1);
        EXPECT_EQ(animator().GetBool("isMove"), r.isMove) << r.velocity.x << "," << r.velocity.y;
        EXPECT_EQ(animator().GetBool("isFly"), r.isFly) << r.velocity.x << "," << r.velocity.y;
    }
    // Sets "isMove" again before the press, to show that a swing raises "isFly" and leaves
    // "isMove" alone, just as flying does.
    body().SetVelocity({3, 0});
    rt->FixedFrames(1);
    Press();
    rt->FixedFrames(1);
    EXPECT_TRUE(animator().GetBool("isFly"));
    EXPECT_TRUE(animator().GetBool("isMove"));

    // During play a still body without a rope would clear "isFly", as the third row above shows.
    // Outside play the parameter keeps its last value.
    SetStatus(GameStatus::Pause);
    Release();
    body().SetVelocity({0, 0});
    rt->FixedFrames(2);
    EXPECT_TRUE(animator().GetBool("isFly"));
}

// --- contact attacks -------------------------------------------------------------------------------

// An enemy (a DamageProbe on layer LAYER) standing just ahead of the capsule (0.6 × 1.2 at (2, 1)):
// its box spans both forward casts (from x 2.3 to 2.5, at y 0.4 and 1) and nothing below.
const char* kEnemyAhead = R"(
  {"name": "Ahead", "layer": "Enemy", "position": [2.45, 0.7], "components": [
    {"type": "BoxCollider2D", "size": [0.1, 1.0]}, {"type": "DamageProbe"}]},)";

TEST_F(PlayerPropertyTest, TheFrontHurtsOnlyWhileSwingingAndOncePerFrame) {
    test::PlayerSetup setup;
    setup.extraObjects = kEnemyAhead;
    Build(setup);
    Play();
    auto& enemy = *Find("Ahead")->GetComponent<test::DamageProbe>();

    // The enemy is already within reach here, so the missing hits are due to the player not
    // swinging and not to the distance.
    rt->FixedFrames(5);
    EXPECT_TRUE(enemy.hits.empty());

    Press();
    rt->FixedFrames(5);
    // The box lies in the way of both forward casts, yet five frames give five hits of 10 and not
    // ten: a frame whose first cast hurts something does not hurt it again with the second.
    EXPECT_EQ(enemy.hits, (std::vector<int>{10, 10, 10, 10, 10}));
    EXPECT_EQ(Recorder::Count("damageable"), 5);
}

// The first forward cast (at the capsule's bottom, y 0.4) meets something on the enemy layer that
// cannot be hurt: the second (at its middle, y 1) is not cast, so the enemy it would meet is spared.
struct FrontCase {
    const char* name;
    bool blockerBelow;
    size_t hits;
};
void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }

class PlayerFrontTest : public PlayerPropertyTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(PlayerFrontTest, AFirstHitWithoutTheDamageInterfaceStopsTheSecondCast) {
    // This box spans y 0.9 to 1.1, so only the cast at y 1 can meet it. The blocker below spans
    // 0.3 to 0.5 and catches only the cast at 0.4.
    std::string objects = R"(
      {"name": "Middle", "layer": "Enemy", "position": [2.45, 1.0], "components": [
        {"type": "BoxCollider2D", "size": [0.1, 0.2]}, {"type": "DamageProbe"}]},)";
    if (GetParam().blockerBelow)
        objects += R"(
      {"name": "Blocker", "layer": "Enemy", "position": [2.45, 0.4], "components": [
        {"type": "BoxCollider2D", "size": [0.1, 0.2]}]},)";
    test::PlayerSetup setup;
    setup.extraObjects = objects;
    Build(setup);
    Play();
    Press();
    rt->FixedFrames(5);
    EXPECT_EQ(Find("Middle")->GetComponent<test::DamageProbe>()->hits.size(), GetParam().hits);
    // The event is raised for damage dealt, not for contact: hitting the blocker leaves the count
    // at 0.
    EXPECT_EQ(Recorder::Count("damageable"), static_cast<int>(GetParam().hits));
}

// The lambda turns the row's name into the test name, so names must be unique and made of letters
// and digits. The same holds for the other named tables.
INSTANTIATE_TEST_SUITE_P(Table, PlayerFrontTest,
                         ::testing::Values(FrontCase{"NothingBelowTheMiddleCastHurts", false, 5},
                                           FrontCase{"ABlockerBelowStopsIt", true, 0}),
                         [](const ::testing::TestParamInfo<FrontCase>& row) { return std::string(row.param.name); });

struct BelowCase {
    const char* name;
    const char* layer;
    // When true, the collider sits on a child without a DamageProbe, so the hit has to be led from
    // the shape to the object that carries the rigid body.
    bool onChildOfBody;  // the collider on a child, the interface on its body's object
    int hits;
};
void PrintTo(const BelowCase& c, std::ostream* os) { *os << c.name; }

class PlayerLandingTest : public PlayerPropertyTest, public ::testing::WithParamInterface<BelowCase> {};

// The enemy's top lies 0.1 under the capsule's bottom (y 0.4): within the 0.2 of the downward cast.
TEST_P(PlayerLandingTest, HurtsWhatIsJustBelowOnEveryFrame) {
    const BelowCase& c = GetParam();
    std::string enemy = c.onChildOfBody
        ? R"({"name": "Below", "layer": "LAYER", "position": [2, 0.25], "components": [
               {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "DamageProbe"}],
             "children": [{"name": "Shape", "layer": "LAYER", "components": [{"type": "BoxCollider2D", "size": [0.6, 0.1]}]}]},)"
        : R"({"name": "Below", "layer": "LAYER", "position": [2, 0.25], "components": [
               {"type": "BoxCollider2D", "size": [0.6, 0.1]}, {"type": "DamageProbe"}]},)";
    enemy.replace(enemy.find("LAYER"), 5, c.layer);
    // Only the nested form has a second placeholder, on the child with the collider. Replacing at
    // npos would throw std::out_of_range, hence the check.
    if (enemy.find("LAYER") != std::string::npos) enemy.replace(enemy.find("LAYER"), 5, c.layer);
    test::PlayerSetup setup;
    setup.extraObjects = enemy;
    Build(setup);
    Play();

    // Unlike the front attack, the downward one needs no swing. Four frames give four hits, one
    // each.
    rt->FixedFrames(4);  // idle, not swinging

    EXPECT_EQ(static_cast<int>(Find("Below")->GetComponent<test::DamageProbe>()->hits.size()), c.hits);
    EXPECT_EQ(Recorder::Count("damageable"), c.hits);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerLandingTest,
                         ::testing::Values(BelowCase{"Enemy", "Enemy", false, 4},
                                           BelowCase{"EnemyBody", "Enemy", true, 4},
                                           BelowCase{"IgnoreEnemy", "IgnoreEnemy", false, 0}),
                         [](const ::testing::TestParamInfo<BelowCase>& row) { return std::string(row.param.name); });

// --- leaving the view ----------------------------------------------------------------------------

struct ViewCase {
    const char* name;
    Vector2 offset;  // from the camera at (10, 3): half-size 8 × 4.5
    bool dies;
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class PlayerLeavingTheViewTest : public PlayerPropertyTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(PlayerLeavingTheViewTest, CostsALifeWithoutDying) {
    const ViewCase& c = GetParam();
    test::PlayerSetup setup;
    // Away from the origin, so that limits measured from the world instead of from the camera
    // would fail the table.
    setup.cameraStart = {10.0f, 3.0f};
    Build(setup);
    Play();
    PlaceBody({10.0f + c.offset.x, 3.0f + c.offset.y});
    // A small mark that a death by damage would reset to zero. In one step it moves the body
    // 0.0002, too little to carry any row across its limit.
    body().SetVelocity({0.0f, 0.01f});

    rt->FixedFrames(1);

    EXPECT_EQ(level().GetLife(), c.dies ? 2 : 3);
    EXPECT_EQ(game::GameManager::gameStatus, c.dies ? GameStatus::Result : GameStatus::Playing);
    EXPECT_EQ(Recorder::Count("lose:0"), c.dies ? 1 : 0);
    // Leaving the view takes the life directly: no "die" event, and health, layer and velocity
    // stay untouched, in contrast to a lethal TakeDamage.
    EXPECT_EQ(Recorder::Count("die"), 0);
    EXPECT_EQ(player().GetHPCurrent(), 100);
    EXPECT_EQ(bodyObject().layer(), LayerPlayer());
    EXPECT_FLOAT_EQ(body().velocity().y, 0.01f);
}

// Each pair lies 0.1 to either side of a limit: 8 to the left and right, 6.5 above (the
// half-height 4.5 plus 2), and 11.5 below (6.5 plus a further 5).
INSTANTIATE_TEST_SUITE_P(Table, PlayerLeavingTheViewTest,
                         ::testing::Values(ViewCase{"PastTheRight", {8.1f, 0.0f}, true},
                                           ViewCase{"InsideTheRight", {7.9f, 0.0f}, false},
                                           ViewCase{"PastTheLeft", {-8.1f, 0.0f}, true},
                                           ViewCase{"InsideTheLeft", {-7.9f, 0.0f}, false},
                                           ViewCase{"AboveTheUpperLimit", {0.0f, 6.6f}, true},
                                           ViewCase{"UnderTheUpperLimit", {0.0f, 6.4f}, false},
                                           ViewCase{"FiveBelowTheLowerLimit", {0.0f, -11.6f}, true},
                                           ViewCase{"WithinTheMarginBelow", {0.0f, -11.4f}, false}),
                         [](const ::testing::TestParamInfo<ViewCase>& row) { return std::string(row.param.name); });

// --- the two resets and the look -----------------------------------------------------------------

TEST_F(PlayerPropertyTest, ResetGameReturnsToTheStartButLeavesVelocityAndRope) {
    Build();
    Play();
    player().SelectionAnimation(PlayerStype::Dad);
    // The animator needs a frame to enter "picked". The assertion makes sure that the later return
    // to "none" is a real change.
    rt->FixedFrames(1);
    ASSERT_EQ(animator().GetCurrentStateName(), "picked");
    player().TakeDamage(40);
    player().StartUndying(3.0f);
    Press();
    PlaceBody({5.0f, 5.0f});
    body().SetVelocity({3.0f, 4.0f});
    ListenHealth();
    // Also removes the entry that registering the listener has just made, so the journal shows
    // only what ResetGame announces.
    Recorder::Journal().clear();

    player().ResetGame();

    const engine::Vector3 p = bodyObject().transform().position();
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(Recorder::Take(), (Journal{"hp:100/100"}));
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Idle);
    EXPECT_EQ(animator().GetInteger("Character"), 0);
    // No frame has run since the reset, so the animator is put back to "none" within the call and
    // not by a later transition.
    EXPECT_EQ(animator().GetCurrentStateName(), "none");
    EXPECT_FALSE(player().isUndyingNow());
    EXPECT_EQ(bodyObject().layer(), LayerPlayer());
    EXPECT_TRUE(SameColour(sprite().color(), kOwnColour));
    // Velocity and rope outlast this reset, even though the status already reads Idle. A caller
    // that wants the player at rest has to stop the body and release the rope separately.
    EXPECT_EQ(body().velocity().x, 3.0f);
    EXPECT_EQ(body().velocity().y, 4.0f);
    EXPECT_TRUE(rope().IsOn());
}

TEST_F(PlayerPropertyTest, ResetLifePutsThePlayerInTheMiddleOfTheViewBrieflyInvulnerable) {
    test::PlayerSetup setup;
    // Differs from the map's start at (2, 1), so the position shows which of the two points was
    // used.
    setup.cameraStart = {10.0f, 3.0f};
    Build(setup);
    Play();
    player().SelectionAnimation(PlayerStype::Sister);
    player().TakeDamage(40);
    Press();
    body().SetVelocity({3.0f, 4.0f});
    ListenHealth();
    Recorder::Journal().clear();

    player().ResetLife();

    const engine::Vector3 p = bodyObject().transform().position();
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(Recorder::Take(), (Journal{"hp:100/100"}));
    EXPECT_EQ(player().playerStatus(), PlayerStatus::Idle);
    // Here the velocity is cleared, which ResetGame does not do.
    EXPECT_EQ(body().velocity().x, 0.0f);
    EXPECT_EQ(body().velocity().y, 0.0f);
    EXPECT_TRUE(player().isUndyingNow());
    EXPECT_EQ(player().undyingLength(), 1.0f);
    EXPECT_EQ(bodyObject().layer(), LayerIgnorePlayer());
    // The look chosen before, 2 for Sister, survives a new life, whereas ResetGame sets it back to
    // 0. The rope stays on in both.
    EXPECT_EQ(animator().GetInteger("Character"), 2);
    EXPECT_TRUE(rope().IsOn());
}

struct LookCase {
    int stype;
    int character;  // -1: unchanged
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << "stype " << c.stype; }

class PlayerLookTest : public PlayerPropertyTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PlayerLookTest, SelectionAnimationSetsTheCharacterParameter) {
    Build();
    // Gives the parameter a known value of 2 first, so that "unchanged" can be told apart from a
    // parameter that was never set.
    player().SelectionAnimation(PlayerStype::Sister);
    player().SelectionAnimation(static_cast<PlayerStype>(GetParam().stype));
    const int expected = GetParam().character < 0 ? 2 : GetParam().character;
    EXPECT_EQ(animator().GetInteger("Character"), expected);
}

// Values 0 to 3 map to the parameter as value + 1. 4 and -1 lie outside that range and must leave
// the earlier 2 in place.
INSTANTIATE_TEST_SUITE_P(Table, PlayerLookTest,
                         ::testing::Values(LookCase{0, 1}, LookCase{1, 2}, LookCase{2, 3}, LookCase{3, 4}, LookCase{4, -1},
                                           LookCase{-1, -1}));

TEST_F(PlayerPropertyTest, AHealthListenerHearsThePresentValuesAtOnce) {
    Build();
    Play();
    player().TakeDamage(25);
    // Removes the "damage" entry, so the one entry left can only come from registering: 100 - 25 =
    // 75.
    Recorder::Journal().clear();
    ListenHealth();
    EXPECT_EQ(Recorder::Take(), (Journal{"hp:75/100"}));
}

TEST_F(PlayerPropertyTest, APlayerWithoutABodyIsReportedAndStillWorks) {
    test::ResetGameStatics();
    // A runtime of its own, since Build always makes a complete player. The fixture's rt stays
    // empty, so Find and the accessors based on it cannot be used in this test.
    test::TestRuntime bare(test::GameProject());
    // Has to exist before the scene loads, because the missing component is reported during
    // loading.
    engine::LogCapture log;
    ASSERT_TRUE(bare->LoadSceneFromJson(engine::Json::parse(R"({"objects": [
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Level", "components": [{"type": "GameLevelManager", "_lifePlayer": 1}]},
      {"name": "Body", "layer": "Player", "components": [{"type": "PlayerProperty", "_hp": 10}]}]})"),
                                        "Bare"));
    EXPECT_TRUE(log.Contains("Rigidbody2D"));
    bare.Frames(1);
    game::GameLevelManager::Instance->EventONPlayingGame();
    // Equal to the whole _hp of 10, with one life left. The death has to run through to Result and
    // 0 lives although there is no body to stop.
    game::PlayerProperty::Instance->TakeDamage(10);
    bare.Frames(2);
    EXPECT_EQ(game::GameManager::gameStatus, GameStatus::Result);
    EXPECT_EQ(game::GameLevelManager::Instance->GetLife(), 0);
}

}  // namespace
