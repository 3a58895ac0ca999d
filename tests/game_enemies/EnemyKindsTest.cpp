/*
 * Builds a small scene around one enemy, advances it by fixed physics steps and checks how each
 * enemy kind wakes, moves, shoots, hurts the player, hides and comes back. The scene is JSON text:
 * Enemy() writes the enemy with its path, and Build() stores the controller and the shot prefab
 * before the scene that names them is loaded. Tests then act through EnemyManager calls and
 * SetStatus(), let time pass with Steps(), and read positions, status, the player probe's hits and
 * the Recorder journal. One physics step is 0.02 s, so the expected distances and waits are step
 * counts times speed.
 */
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyFish.h"
#include "game/enemies/EnemyFlyMove.h"
#include "game/enemies/EnemyFlyMoveAndAttack.h"
#include "game/enemies/EnemyMoveLand.h"
#include "game/enemies/EnemyMoveLandAndAttack.h"
#include "game/enemies/EnemyMovePath.h"
#include "game/player/BulletPlayer.h"
#include "game/world/EnemyFlyPath.h"
#include "game_enemies/EnemyFixture.h"

using engine::Vector2;
using game::EnemyManager;
using game::EnemyStatus;
using game::GameStatus;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

// "attack" runs 0.2 s and calls the end-of-attack operation at its last moment.
const char* kController = R"({
  "parameters": [{"name": "Action", "type": "float", "default": 0}, {"name": "isAttack", "type": "bool", "default": false}],
  "defaultState": "idle",
  "states": [{"name": "idle"}, {"name": "move"},
             {"name": "attack", "loop": false, "clip": {"length": 0.2, "events": [{"time": 0.2, "method": "EndEventAnimationAttack"}]}}],
  "transitions": [
    {"from": "Any State", "to": "attack", "conditions": [{"parameter": "isAttack", "mode": "True"}]},
    {"from": "attack", "to": "idle", "conditions": [{"parameter": "isAttack", "mode": "False"}]},
    {"from": "Any State", "to": "move", "conditions": [{"parameter": "Action", "mode": "Greater", "value": 0.5}]}]
})";

// A shot turned round: its (1, 0) flies toward negative x.
const char* kShot = R"({"root": {"name": "Shot", "layer": "Enemy", "rotation": 180, "components": [
  {"type": "BulletEnemyFlyAndAttack", "damage": 7, "_speedMove": 5, "_timeExits": 1, "_directionMove": [1, 0],
   "_eventCollisionPlayer": [{"target": ".", "component": "Recorder", "method": "Note"}]},
  {"type": "Recorder", "label": "shot hit"},
  {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": true},
  {"type": "Rigidbody2D", "bodyType": "Kinematic"}]}})";

// Ends in a comma, as Enemy()'s text does, so object texts can be joined by plain concatenation
// inside the scene's list.
const char* kEvents = R"({"name": "Events", "children": [
  {"name": "ShotHit", "components": [{"type": "Recorder", "label": "shot hit"}]},
  {"name": "Attack", "components": [{"type": "Recorder", "label": "attack"}]}]},)";

// Writes one enemy as a root object. The path component comes before the kind, and resets in
// component order rely on that. fields is pasted straight after the _enemyMovePath entry, so text
// that is not empty must begin with a comma, as Shoots() does.
std::string Enemy(const std::string& name, const std::string& kind, const std::string& fields, Vector2 at,
                  bool flying) {
    // std::to_string gives fixed decimals, so {5, 0} becomes [5.000000, 0.000000], which is valid
    // JSON.
    const std::string pos = "[" + std::to_string(at.x) + ", " + std::to_string(at.y) + "]";
    // Both paths lead 2 units to the left at 1 unit/s, from x = 5 to x = 3. A ground path with
    // fewer than two waypoints does not move, so its first waypoint is the enemy's own place; the
    // flying path needs just one.
    std::string path = flying ? R"({"type": "EnemyFlyPath", "_StypeMove": "Loop", "_listPointMoveEditor": [{"localTarget": [-2, 0], "speedMove": 1}]})"
                              : R"({"type": "EnemyMovePath", "_listPointMoveEditor": [
                                    {"localTarget": [0, 0], "actionMove": "Move", "speedMove": 1},
                                    {"localTarget": [-2, 0], "actionMove": "Move", "speedMove": 1}]})";
    // The flying flag also picks the body: a flyer is a kinematic trigger, a ground enemy a solid
    // dynamic body. Gravity is off for the latter because these scenes have no floor to hold it.
    // Its own colour has no red and the flash colour no green, so one channel tells them apart.
    return R"({"name": ")" + name + R"(", "layer": "Enemy", "position": )" + pos + R"(, "components": [
      {"type": "Rigidbody2D", )" + (flying ? std::string("\"bodyType\": \"Kinematic\"") : std::string("\"gravityScale\": 0")) +
           R"(},
      {"type": "BoxCollider2D", "size": [0.8, 0.8], "isTrigger": )" + (flying ? "true" : "false") + R"(},
      {"type": "SpriteRenderer", "color": [0, 1, 0, 1]},
      {"type": "Animator", "controller": "anim/enemy.json"},
      )" + path + R"(,
      {"type": ")" + kind + R"(", "Hp": 20, "_damage": 9, "_colorFlash": [1, 0, 0, 1],
       "_enemyMovePath": {"ref": ")" + name + R"(", "component": ")" + (flying ? "EnemyFlyPath" : "EnemyMovePath") + R"("})" +
           fields + R"(}]},)";
}

class EnemyKindsTest : public test::EnemyTest {
protected:
    // The default player place is far from the enemy, so neither contact nor a shot reaches the
    // player unless a test puts it nearby.
    void Build(const std::string& objects, Vector2 playerAt = {100.0f, 100.0f}) {
        assets.Write("anim/enemy.json", kController);
        assets.Write("prefabs/shot.json", kShot);
        test::EnemyTest::Build(objects + kEvents, playerAt);
    }
    // Waits between attacks lie between 2 and 4 s. Tests that expect no shot therefore watch for 5
    // s or more, longer than the longest wait.
    static std::string Shoots() { return R"(, "objBullet": "prefabs/shot.json", "_limitTimeAttack": [2, 4])"; }
    Vector2 At(const std::string& path) { return Find(path)->transform().position().xy(); }
    // Looks at the scene's roots only, which is where a fired shot appears; one placed under
    // another object would not be counted.
    int Shots() {
        int n = 0;
        for (const auto& root : (*rt)->activeScene().roots()) n += root->name() == "Shot" ? 1 : 0;
        return n;
    }
    // Steps until a shot appears (or the limit), returned in seconds.
    float UntilShot(float limit) {
        // Each step is compared with the step before, not with the count at the start. A shot
        // lives 1 s and the next comes after 2 s or more, so the count may run 1, 0, 1; measured
        // against the starting 1, the new shot would be missed.
        int last = Shots();
        // Counting from 1 makes a shot on the very first step return one step's time, so a success
        // is greater than zero.
        for (int i = 1; i <= StepsFor(limit); ++i) {
            Steps(1);
            const int now = Shots();
            if (now > last) return static_cast<float>(i) * engine::Time::fixedDeltaTime();
            last = now;  // an older shot timed out
        }
        // Negative means that no shot came within the limit; callers test for exactly this value.
        return -1.0f;
    }
};

// --- waking and moving ---------------------------------------------------------------------------

struct WakeCase {
    // Used both as the component type in the JSON and as the test's name suffix, so it must hold
    // only characters allowed in a test name.
    const char* kind;
    bool flying;
    // Status straight after the scene is built, before any step or wake-up call.
    EnemyStatus before;
};

class EnemyWakeTest : public EnemyKindsTest, public ::testing::WithParamInterface<WakeCase> {};

// Movement needs two things at once, the status Move and a game that is playing. The test takes
// away one at a time and compares x exactly, so even a tiny drift fails.
TEST_P(EnemyWakeTest, SleepsUntilWokenThenMovesOnlyWhilePlaying) {
    const WakeCase& c = GetParam();
    Build(Enemy("E", c.kind, "", {5, 0}, c.flying));
    auto& enemy = Get<EnemyManager>("E");
    EXPECT_EQ(enemy.enemyStatus, c.before);
    // EnemyFlyMoveAndAttack is in Move from the start and skips this part; the other kinds must
    // stand still until ActivitedObject() is called.
    if (c.before == EnemyStatus::Idle) {
        Steps(20);
        EXPECT_EQ(At("E").x, 5.0f);
        enemy.ActivitedObject();
    }
    EXPECT_EQ(enemy.enemyStatus, EnemyStatus::Move);
    SetStatus(GameStatus::Pause);
    Steps(20);
    EXPECT_EQ(At("E").x, 5.0f);
    SetStatus(GameStatus::Playing);
    Steps(30);
    // 30 steps are 0.6 s, or up to 0.6 units at 1 unit/s. The bound asks for only 0.3, because a
    // ground path spends its first step on the start event without moving.
    EXPECT_LT(At("E").x, 4.7f);
    // Dead: it no longer moves.
    enemy.TakeDamage(100);
    // The 100 damage is well above the 20 health. x is read after the death and before the next
    // step, so speed left on the body would show as a difference.
    const float x = At("E").x;
    Steps(10);
    EXPECT_EQ(At("E").x, x);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyWakeTest,
                         ::testing::Values(WakeCase{"EnemyMoveLand", false, EnemyStatus::Idle},
                                           WakeCase{"EnemyMoveLandAndAttack", false, EnemyStatus::Idle},
                                           WakeCase{"EnemyFlyMove", true, EnemyStatus::Idle},
                                           WakeCase{"EnemyFlyMoveAndAttack", true, EnemyStatus::Move}),
                         [](const auto& c) { return std::string(c.param.kind); });

TEST_F(EnemyKindsTest, AnIdleGroundEnemySetsItsIdleLookOnEveryStep) {
    Build(Enemy("E", "EnemyMoveLandAndAttack", Shoots(), {5, 0}, false));
    auto& animator = Get<engine::Animator>("E");
    // A value that idling does not use, so the write of 0 in the next step can be seen.
    animator.SetFloat("Action", 1.0f);
    Steps(1);
    EXPECT_EQ(animator.GetFloat("Action"), 0.0f);
    Get<game::EnemyMoveLandAndAttack>("E").EventAnimatorJump();
    EXPECT_EQ(animator.GetFloat("Action"), 2.0f);
    // Idling writes 0 only while the game is playing. The 2 left by the jump event therefore
    // survives a paused step, where a playing one would overwrite it.
    SetStatus(GameStatus::Pause);
    Steps(1);
    EXPECT_EQ(animator.GetFloat("Action"), 2.0f);
}

// --- shooting ------------------------------------------------------------------------------------

TEST_F(EnemyKindsTest, AWalkingShooterFiresEveryTwoToFourSecondsAndOnlyWhileMoving) {
    // Shots depend on the status and not on the path: the 2 unit walk is over after about 2 s, yet
    // six shots in a row are expected, which takes at least 12 s.
    Build(Enemy("E", "EnemyMoveLandAndAttack", Shoots(), {5, 0}, false));
    auto& enemy = Get<EnemyManager>("E");
    EXPECT_EQ(UntilShot(5.0f), -1.0f);  // asleep
    enemy.ActivitedObject();
    for (int shot = 0; shot < 6; ++shot) {
        const float gap = UntilShot(5.0f);
        EXPECT_GE(gap, 2.0f);
        // Two steps of slack, since the wait can only end on a step boundary and float sums may
        // need one step more.
        EXPECT_LE(gap, 4.0f + 2 * engine::Time::fixedDeltaTime());
    }
    SetStatus(GameStatus::Pause);
    EXPECT_EQ(UntilShot(5.0f), -1.0f);
    SetStatus(GameStatus::Playing);
    // Each way of leaving Move is tried in turn: paused, set back to idle, and killed. Before the
    // last one the enemy is woken again, so that death alone explains the silence.
    Get<game::EnemyMoveLandAndAttack>("E").ChangeStatusIdle();
    EXPECT_EQ(UntilShot(5.0f), -1.0f);
    enemy.ActivitedObject();
    enemy.TakeDamage(100);
    EXPECT_EQ(UntilShot(5.0f), -1.0f);
}

TEST_F(EnemyKindsTest, AShotLeavesFromTheEnemyTurnedAsItsTemplateAndFliesBackward) {
    Build(Enemy("E", "EnemyMoveLandAndAttack", Shoots(), {5, 1}, false));
    Get<EnemyManager>("E").ActivitedObject();
    // UntilShot() gives -1 when the time runs out, so this also stops the test before it looks for
    // a shot that does not exist.
    ASSERT_GT(UntilShot(5.0f), 0.0f);
    engine::GameObject* shot = test::FindAnywhere(**rt, "Shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->transform().rotation(), 180.0f);
    // The enemy has walked for at least 2 s by now, so the flight is measured from where the shot
    // is found and not from x = 5.
    const Vector2 from = shot->transform().position().xy();
    EXPECT_NEAR(from.y, 1.0f, 1e-4f);
    Steps(10);  // 0.2 s at 5 units/s
    // The template's 180 degree turn makes the local direction (1, 0) point to (-1, 0): 10 steps
    // of 0.02 s at 5 units/s take x down by 1 and leave y alone.
    EXPECT_NEAR(shot->transform().position().x, from.x - 1.0f, 1e-3f);
    EXPECT_NEAR(shot->transform().position().y, 1.0f, 1e-3f);
}

TEST_F(EnemyKindsTest, AFlyingShooterStopsToAttackAndShootsAtTheEndOfItsAnimation) {
    // Unlike the walking shooter, this kind does not fire when its wait ends. It enters Attack and
    // raises isAttack, which starts the clip, and the event at the clip's end releases the shot
    // and returns it to Move.
    Build(Enemy("E", "EnemyFlyMoveAndAttack", Shoots() + R"(, "_eventAttackBullet": [
             {"target": "Events/Attack", "component": "Recorder", "method": "Note"}])", {5, 0}, true));
    auto& enemy = Get<EnemyManager>("E");
    auto& animator = Get<engine::Animator>("E");
    int steps = 0;
    // The 300 step limit is 6 s, beyond the longest wait of 4 s, so an enemy that never attacks
    // fails the assertion below and does not hang the test.
    while (enemy.enemyStatus == EnemyStatus::Move && steps < 300) {
        Steps(1);
        ++steps;
    }
    ASSERT_EQ(enemy.enemyStatus, EnemyStatus::Attack);
    EXPECT_GE(steps * engine::Time::fixedDeltaTime(), 2.0f);
    EXPECT_TRUE(animator.GetBool("isAttack"));
    // Standing still while it attacks, and no shot before the animation ends.
    const float x = At("E").x;
    // Three steps are 0.06 s, well inside the 0.2 s clip. With the 15 that follow it makes 0.36 s,
    // past the clip's end but far short of the next attack.
    Steps(3);
    EXPECT_EQ(At("E").x, x);
    EXPECT_EQ(Shots(), 0);
    Steps(15);
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(enemy.enemyStatus, EnemyStatus::Move);
    EXPECT_FALSE(animator.GetBool("isAttack"));
    EXPECT_EQ(Recorder::Take(), (Journal{"attack"}));
}

TEST_F(EnemyKindsTest, AFlyingShooterThatDiesInItsAttackDoesNotShoot) {
    Build(Enemy("E", "EnemyFlyMoveAndAttack", Shoots(), {5, 0}, true));
    auto& enemy = Get<EnemyManager>("E");
    // Stops on the first step of the attack, so the clip has nearly its whole length left when the
    // enemy is killed.
    for (int i = 0; i < 300 && enemy.enemyStatus == EnemyStatus::Move; ++i) Steps(1);
    ASSERT_EQ(enemy.enemyStatus, EnemyStatus::Attack);
    enemy.TakeDamage(100);
    // 0.6 s is three times the clip's length, so its closing event would have come by now.
    Steps(30);
    EXPECT_EQ(Shots(), 0);
}

TEST_F(EnemyKindsTest, AFlyingShooterAtTheEndOfAOneWayPathStopsShooting) {
    std::string e = Enemy("E", "EnemyFlyMoveAndAttack", Shoots(), {5, 0}, true);
    // The numbers are the lengths of the replaced texts, quotes and brace included. If Enemy()
    // writes these parts differently, find() returns npos and replace() throws, so its text and
    // these lines must change together.
    e.replace(e.find("\"Loop\""), 6, "\"Once\"");
    e.replace(e.find("\"speedMove\": 1}"), 15, "\"speedMove\": 100}");
    Build(e);
    Steps(5);  // at the end of its short path
    EXPECT_EQ(Get<game::EnemyFlyPath>("E").actionMove(), game::EnemyFlyPath::ActionMove::NoMove);
    // Checked on every step because an attack lasts only about 0.2 s and would be over before a
    // single check at the end. 6 s is longer than the longest wait.
    for (int i = 0; i < StepsFor(6.0f); ++i) {
        Steps(1);
        ASSERT_EQ(Get<EnemyManager>("E").enemyStatus, EnemyStatus::Move) << i;
    }
}

TEST_F(EnemyKindsTest, AFlyingShooterWaitsForAWakeUpAfterAReset) {
    Build(Enemy("E", "EnemyFlyMoveAndAttack", Shoots(), {5, 0}, true));
    Steps(20);
    ASSERT_LT(At("E").x, 5.0f);
    // The kind and its path are separate components and each resets only its own state, so both
    // are called. A reset leaves this kind Idle although it starts life in Move.
    Get<EnemyManager>("E").ResetObject();
    Get<game::EnemyFlyPath>("E").ResetObject();
    EXPECT_EQ(Get<EnemyManager>("E").enemyStatus, EnemyStatus::Idle);
    EXPECT_EQ(At("E").x, 5.0f);
    Steps(StepsFor(5.0f));
    EXPECT_EQ(At("E").x, 5.0f);
    EXPECT_EQ(Shots(), 0);
}

// --- hurting the player --------------------------------------------------------------------------

struct ContactCase {
    const char* kind;
    bool flying;
};

class EnemyContactTest : public EnemyKindsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(EnemyContactTest, HurtsThePlayerOnItsLayerOnly) {
    // Three of the four kinds are Idle here and are never woken, so this also shows that touching
    // hurts without a wake-up. The enemy's box reaches 0.4 from its centre, to x = 5.4 at first,
    // and so covers a player at 5.3.
    Build(Enemy("E", GetParam().kind, "", {5, 0}, GetParam().flying));
    playerObject().SetLayer(game::LayerManager::layerIgnorePlayer);
    PlacePlayer({5.3f, 0.0f});
    Steps(3);
    EXPECT_TRUE(playerProbe().hits.empty());
    // Takes the player out and lets two steps pass, so that its return on the other layer is a new
    // contact and not the old one going on.
    PlacePlayer({100.0f, 100.0f});
    Steps(2);
    playerObject().SetLayer(game::LayerManager::layerPlayer);
    PlacePlayer({5.3f, 0.0f});
    Steps(3);
    // One entry with the enemy's _damage, although the two overlap for several steps: a contact
    // hurts when it begins.
    EXPECT_EQ(playerProbe().hits, (std::vector<int>{9}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyContactTest,
                         ::testing::Values(ContactCase{"EnemyMoveLand", false}, ContactCase{"EnemyMoveLandAndAttack", false},
                                           ContactCase{"EnemyFlyMove", true}, ContactCase{"EnemyFlyMoveAndAttack", true}),
                         [](const auto& c) { return std::string(c.param.kind); });

TEST_F(EnemyKindsTest, AShotHurtsThePlayerOnceAndIsGone) {
    Build(Enemy("E", "EnemyMoveLandAndAttack", Shoots(), {5, 0}, false), {1.0f, 0.0f});
    Get<EnemyManager>("E").ActivitedObject();
    ASSERT_GT(UntilShot(5.0f), 0.0f);
    // 40 steps are 0.8 s, or 4 units of flight, enough to reach the player. The shot would live 1
    // s, so its absence below comes from the hit and not from its time limit.
    Steps(40);
    EXPECT_EQ(playerProbe().hits, (std::vector<int>{7}));
    EXPECT_EQ(Recorder::Take(), (Journal{"shot hit"}));
    EXPECT_EQ(Shots(), 0);
}

TEST_F(EnemyKindsTest, AShotPassesAnInvulnerablePlayerAndTimesOut) {
    Build(Enemy("E", "EnemyMoveLandAndAttack", Shoots(), {5, 0}, false), {3.5f, 0.0f});
    playerObject().SetLayer(game::LayerManager::layerIgnorePlayer);
    Get<EnemyManager>("E").ActivitedObject();
    ASSERT_GT(UntilShot(5.0f), 0.0f);
    // 0.9 s lies just inside the shot's 1 s life and the next 0.2 s carry it past. The first check
    // shows that crossing the player's layer did not use it up.
    Steps(StepsFor(0.9f));
    EXPECT_EQ(Shots(), 1);
    EXPECT_TRUE(playerProbe().hits.empty());
    Steps(StepsFor(0.2f));
    EXPECT_EQ(Shots(), 0);
}

TEST_F(EnemyKindsTest, AnyDamageRemovesAShot) {
    Build(Enemy("E", "EnemyMoveLandAndAttack", Shoots(), {5, 0}, false));
    Get<EnemyManager>("E").ActivitedObject();
    ASSERT_GT(UntilShot(5.0f), 0.0f);
    // A shot keeps no health to wear down: a single point through the ITakeDamage interface is
    // enough.
    test::FindAnywhere(**rt, "Shot")->GetComponent<game::ITakeDamage>()->TakeDamage(1);
    // A frame of zero length lets the removal take effect without time passing, so the shot cannot
    // have timed out.
    rt->Frames(1, 0.0f);
    EXPECT_EQ(Shots(), 0);
}

// --- the flash, hiding and coming back -----------------------------------------------------------

TEST_F(EnemyKindsTest, TheFlashFollowsTheTenthsOfThePhysicsClockAndTheColourComesBack) {
    Build(Enemy("E", "EnemyMoveLand", "", {5, 0}, false));
    auto& sprite = Get<engine::SpriteRenderer>("E");
    Get<EnemyManager>("E").StartEnemyUndying(1.0f);
    Journal seen;
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        // Even tenths of a second show the flash colour, odd ones the enemy's own: at 0.24 s n is
        // 2 and red is 1, at 0.30 s n is 3 and red is 0. The small addend keeps a product like
        // 2.9999999 from being cut down to 2.
        const auto n = static_cast<long long>(engine::Time::fixedTime() * 10.0 + 1e-6);
        EXPECT_EQ(sprite.color().r, n % 2 == 0 ? 1.0f : 0.0f) << engine::Time::fixedTime();
    }
    // The loop used 0.4 s of the 1 s, so another full second is sure to end the flash whichever
    // colour was showing.
    Steps(StepsFor(1.0f));
    EXPECT_EQ(sprite.color().r, 0.0f);
    EXPECT_EQ(sprite.color().g, 1.0f);
}

TEST_F(EnemyKindsTest, HiddenItKeepsItsObjectButLosesLookBodyAndSteps) {
    Build(Enemy("E", "EnemyMoveLand", "", {5, 0}, false));
    auto& enemy = Get<EnemyManager>("E");
    enemy.ActivitedObject();
    enemy.TakeDamage(100);
    enemy.HideObject();
    // The object stays active and only its parts are switched off. The base EnemyManager and the
    // fish deactivate the whole object instead.
    EXPECT_TRUE(Find("E")->activeSelf());
    EXPECT_FALSE(Get<engine::SpriteRenderer>("E").enabled());
    EXPECT_FALSE(Get<engine::Collider2D>("E").enabled());
    EXPECT_FALSE(enemy.enabled());
    // No step has run since the wake-up, so the enemy is still at x = 5 and would touch the player
    // here if its collider were on.
    PlacePlayer({5.3f, 0.0f});
    Steps(3);
    EXPECT_TRUE(playerProbe().hits.empty());
}

struct ComeBackCase {
    const char* kind;
    bool flying;
};

class EnemyComeBackTest : public EnemyKindsTest, public ::testing::WithParamInterface<ComeBackCase> {};

TEST_P(EnemyComeBackTest, AResetBringsBackHealthPlaceStatusAndLook) {
    // Only kinds with "Attack" in their name get the shooting fields; the other kinds are built
    // without them.
    const bool shoots = std::string(GetParam().kind).find("Attack") != std::string::npos;
    Build(Enemy("E", GetParam().kind, shoots ? Shoots() : "", {5, 0}, GetParam().flying));
    auto& enemy = Get<EnemyManager>("E");
    enemy.ActivitedObject();
    // 0.8 s moves the enemy off its place but stays below the 2 s before a first attack.
    Steps(40);
    // Far longer than the steps that follow, so the invulnerability and its flash are still
    // running at the reset. The layer and colour checks below thus prove that the reset ends them.
    enemy.StartEnemyUndying(5.0f);
    Steps(3);
    enemy.TakeDamage(100);
    enemy.HideObject();
    // The segment resets everything in it, the path first as it comes first on the object.
    std::vector<game::IResetObject*> all;
    Find("E")->GetComponents(all);
    for (auto* r : all) r->ResetObject();
    EXPECT_EQ(enemy.hpCurrent(), 20);
    EXPECT_EQ(enemy.enemyStatus, EnemyStatus::Idle);
    EXPECT_EQ(At("E").x, 5.0f);
    EXPECT_EQ(At("E").y, 0.0f);
    EXPECT_TRUE(Get<engine::SpriteRenderer>("E").enabled());
    EXPECT_TRUE(Get<engine::Collider2D>("E").enabled());
    EXPECT_TRUE(enemy.enabled());
    EXPECT_EQ(Find("E")->layer(), game::LayerManager::layerEnemy);
    EXPECT_EQ(Get<engine::SpriteRenderer>("E").color().g, 1.0f);
    EXPECT_EQ(Get<engine::SpriteRenderer>("E").color().r, 0.0f);
    // And it walks its path again once woken.
    enemy.ActivitedObject();
    Steps(30);
    EXPECT_LT(At("E").x, 4.8f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyComeBackTest,
                         ::testing::Values(ComeBackCase{"EnemyMoveLand", false},
                                           ComeBackCase{"EnemyMoveLandAndAttack", false},
                                           ComeBackCase{"EnemyFlyMove", true},
                                           ComeBackCase{"EnemyFlyMoveAndAttack", true}),
                         [](const auto& c) { return std::string(c.param.kind); });

// --- the fish --------------------------------------------------------------------------------------

class EnemyFishTest : public EnemyKindsTest {
protected:
    // Entry and Up are children of the pond, so the fish's route moves with it. The fish is
    // written at (7, 7) on purpose away from Entry, to show that it is put there at the start. In
    // world space the route runs from (10, 0) to (12, 3).
    void BuildFish() {
        Build(R"({"name": "Pond", "position": [10, 0], "children": [
            {"name": "Entry", "position": [0, 0]}, {"name": "Up", "position": [2, 3]},
            {"name": "Fish", "layer": "Enemy", "position": [7, 7], "components": [
              {"type": "Rigidbody2D", "bodyType": "Kinematic"},
              {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true},
              {"type": "SpriteRenderer", "color": [0, 1, 0, 1]},
              {"type": "EnemyFish", "Hp": 20, "_damage": 5, "speed": 10, "angleSprite": 0,
               "tfPointUp": {"ref": "Pond/Up"}, "tfPointEntry": {"ref": "Pond/Entry"}}]}]},)");
    }
    game::EnemyFish& fish() { return Get<game::EnemyFish>("Pond/Fish"); }
    float Heading() { return Find("Pond/Fish")->transform().rotation(); }
};

// The route is a triangle: up to (12, 3), straight down to (12, 0), which is Up's x with Entry's
// y, and back to (10, 0). At 10 units/s a step covers 0.2 units, and each corner is reached
// exactly before the next side begins.
TEST_F(EnemyFishTest, LeapsUpDropsAndSwimsBackTurnedAlongItsWay) {
    BuildFish();
    EXPECT_EQ(At("Pond/Fish").x, 10.0f);  // placed on its entry
    EXPECT_EQ(At("Pond/Fish").y, 0.0f);
    Steps(10);
    EXPECT_EQ(At("Pond/Fish").x, 10.0f);  // asleep
    fish().ActivitedObject();
    Steps(1);  // arrives on the entry at once and turns up
    // The direction (2, 3) has the angle atan2(3, 2), or 56.31 degrees. The turn happens in the
    // step of arrival, before any movement along the new side.
    EXPECT_NEAR(Heading(), 56.31f, 0.01f);
    Steps(19);  // sqrt(13) units at 10 units/s
    EXPECT_NEAR(At("Pond/Fish").x, 12.0f, 1e-4f);
    EXPECT_NEAR(At("Pond/Fish").y, 3.0f, 1e-4f);
    EXPECT_NEAR(Heading(), 270.0f, 0.01f);
    // The drop is 3 units, 15 steps of 0.2; the swim back below is 2 units, 10 steps.
    Steps(15);
    EXPECT_NEAR(At("Pond/Fish").y, 0.0f, 1e-4f);
    EXPECT_NEAR(Heading(), 180.0f, 0.01f);
    Steps(10);
    EXPECT_NEAR(At("Pond/Fish").x, 10.0f, 1e-4f);
    EXPECT_NEAR(Heading(), 56.31f, 0.01f);
}

TEST_F(EnemyFishTest, NeverFlashesAndStaysUntouchableUntilReset) {
    BuildFish();
    fish().StartEnemyUndying(0.1f);
    // 0.6 s is six times the requested time, yet the layer stays: for the fish the invulnerability
    // does not run out, and only a reset ends it.
    Steps(30);
    EXPECT_EQ(Find("Pond/Fish")->layer(), game::LayerManager::layerIgnoreEnemy);
    EXPECT_EQ(Get<engine::SpriteRenderer>("Pond/Fish").color().g, 1.0f);
    fish().ResetObject();
    EXPECT_EQ(Find("Pond/Fish")->layer(), game::LayerManager::layerEnemy);
}

TEST_F(EnemyFishTest, AHiddenFishComesBackOnItsEntryInItsPondsNewPlace) {
    BuildFish();
    fish().ActivitedObject();
    Steps(12);
    fish().TakeDamage(100);
    fish().HideObject();
    EXPECT_FALSE(Find("Pond/Fish")->activeSelf());
    fish().ResetObject();
    // The pond moves after the reset, and the fish, its child, is carried along. It must then find
    // its points at their new places and not at remembered ones.
    Find("Pond")->transform().SetPosition({40.0f, 2.0f, 0.0f});
    EXPECT_TRUE(Find("Pond/Fish")->activeSelf());
    EXPECT_EQ(fish().enemyStatus, EnemyStatus::Idle);
    EXPECT_EQ(fish().hpCurrent(), 20);
    EXPECT_EQ(At("Pond/Fish").x, 40.0f);
    EXPECT_EQ(At("Pond/Fish").y, 2.0f);
    fish().ActivitedObject();
    // One step to arrive on the entry and 19 for the climb of about 3.61 units, which ends on Up
    // at (40 + 2, 2 + 3).
    Steps(20);
    EXPECT_NEAR(At("Pond/Fish").x, 42.0f, 1e-3f);
    EXPECT_NEAR(At("Pond/Fish").y, 5.0f, 1e-3f);
}

TEST_F(EnemyFishTest, HurtsThePlayerItLeapsInto) {
    BuildFish();
    // The middle of the line from (10, 0) to (12, 3), about 1.8 units along. Twelve steps cover
    // one for the entry and 11 of 0.2, or 2.2 units, so the fish has passed it.
    PlacePlayer({11.0f, 1.5f});
    Steps(2);
    fish().ActivitedObject();
    Steps(12);
    EXPECT_EQ(playerProbe().hits, (std::vector<int>{5}));
}

}  // namespace

namespace {

// The player's bullet is kinematic, and two kinematic bodies never touch: the shipped flyers, fish
// and shots float on dynamic bodies without gravity, and a bullet must meet them.
TEST_F(EnemyKindsTest, APlayerBulletMeetsAFloatingFlyerAndAShot) {
    assets.Write("prefabs/bullet.json", R"({"root": {"name": "Bullet", "layer": "Bullet", "components": [
      {"type": "BulletPlayer", "_speedMove": 9, "_timeExist": 2},
      {"type": "CircleCollider2D", "radius": 0.15, "isTrigger": true},
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}]}})");
    std::string flyer = Enemy("E", "EnemyFlyMove", "", {5, 0}, true);
    // Enemy() makes flyers kinematic, so the body entry is exchanged here for a dynamic one
    // without gravity. 23 is the length of the replaced text.
    flyer.replace(flyer.find(R"("bodyType": "Kinematic")"), 23, R"("gravityScale": 0)");
    // With speed 0 this shot hangs at (5, 2), level with the second bullet, while the flyer waits
    // unwoken at (5, 0) for the first.
    Build(flyer + R"({"name": "Floating shot", "layer": "Enemy", "position": [5, 2], "components": [
        {"type": "BulletEnemyFlyAndAttack", "_speedMove": 0},
        {"type": "CircleCollider2D", "radius": 0.16, "isTrigger": true},
        {"type": "Rigidbody2D", "gravityScale": 0}]},)");
    std::string error;
    auto* bullet = (*rt)->assets().Load<engine::Prefab>("prefabs/bullet.json", error);
    ASSERT_NE(bullet, nullptr) << error;
    // From x = 2 a bullet needs about 0.33 s for the 3 units at 9 units/s, so 30 steps are enough
    // and end before its 2 s life. Its 20 damage equals the flyer's health and just kills it.
    for (float y : {0.0f, 2.0f})
        engine::Instantiate(*bullet, {2.0f, y, 0.0f}, 0.0f)->GetComponent<game::BulletPlayer>()->Play({1, 0}, 20);
    Steps(30);
    EXPECT_EQ(Get<EnemyManager>("E").enemyStatus, EnemyStatus::Die);
    EXPECT_EQ(Find("Floating shot"), nullptr);
}

}  // namespace
