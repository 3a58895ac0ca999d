/*
 * Tests a bomb that goes off in two ways: by a fuse, which has to be lit by waking it and hurts
 * what is in range, or by a touch, which needs no waking. Each test loads a bomb whose blast is a
 * prefab that writes to the shared journal, so blasts are counted there and damage is read from
 * the hero's probe. The remaining tests change the game status to see the fuse and the blast stand
 * still, and reset a spent bomb.
 */
#include "game/core/GameManager.h"
#include "game/traps/TrapBoom.h"
#include "game_traps/TrapFixture.h"

using game::GameManager;
using game::GameStatus;
using game::TrapBoom;
using test::Recorder;

namespace {

class BombTest : public test::TrapTest {
protected:
    // A bomb at (0, 0) with a one-second fuse and a damage radius of 3, whose blast notes "boom".
    void LoadBomb(const std::string& heroLayer = "Player", engine::Vector2 heroAt = {-50, 0},
                  const std::string& extra = "") {
        // Written before the scene loads, since the bomb names this prefab by path. The "." target
        // makes the blast call its own Recorder.
        assets.Write("prefabs/blast.json", R"({"root": {"name": "Blast", "components": [
          {"type": "ExplossionBoom", "_timeEffect": 0.5, "_eventExplossion": [{"target": ".", "component": "Recorder", "method": "NoteHere"}]},
          {"type": "Recorder", "label": "boom"}]}})");
        // The extra text follows the bomb's closing brace directly, so when it is not empty it has
        // to begin with a comma.
        Load(R"({"name": "Bomb", "position": [0, 0], "components": [
            {"type": "BoxCollider2D", "size": [0.8, 0.8]},
            {"type": "TrapBoom", "_timeWaitExplossion": 1, "_rangeDamage": 3, "_damage": 7,
             "_objExplossion": "prefabs/blast.json", "_objCountdown": {"ref": "Bomb/Fuse"}}],
           "children": [{"name": "Fuse"}]})" + extra,
             heroLayer, heroAt);
        Recorder::Journal().clear();
    }
    TrapBoom& bomb() { return *Get("Bomb").GetComponent<TrapBoom>(); }
    int Blasts() {
        int n = 0;
        // A test for a prefix: the journal entry holds the place after the label, so comparing
        // with "boom" alone would not match.
        for (const std::string& e : Recorder::Journal()) n += e.rfind("boom", 0) == 0;
        return n;
    }
};

TEST_F(BombTest, AWokenBombCountsDownThenBlastsWhatIsInRange) {
    LoadBomb("Player", {2, 0});  // inside the radius of 3
    EXPECT_FALSE(Get("Bomb/Fuse").activeSelf()) << "the fuse is not lit before waking";
    bomb().ActivitedObject();
    EXPECT_TRUE(Get("Bomb/Fuse").activeSelf());
    // 0.98 s is 49 steps, one short of the one-second fuse; the 0.06 s below adds three more and
    // carries the count past it.
    test::TrapTest::Seconds(0.98f);
    EXPECT_TRUE(Get("Bomb").activeSelf());
    EXPECT_TRUE(hero().hits.empty());
    test::TrapTest::Seconds(0.06f);
    EXPECT_FALSE(Get("Bomb").activeSelf());
    EXPECT_EQ(hero().hits, (std::vector<int>{7}));
    // Comparing the whole journal also proves that there was just one blast.
    EXPECT_EQ(Recorder::Take(), (std::vector<std::string>{test::At("boom", 0.0f)})) << "the blast stands where the bomb was";
}

TEST_F(BombTest, ABombEndingJustOutOfRangeHurtsNobody) {
    LoadBomb("Player", {3.6f, 0});  // the hero's near edge is 3.3 away
    bomb().ActivitedObject();
    test::TrapTest::Seconds(1.1f);
    EXPECT_FALSE(Get("Bomb").activeSelf());
    EXPECT_EQ(Blasts(), 1);
    EXPECT_TRUE(hero().hits.empty());
}

TEST_F(BombTest, ATouchSetsItOffAtOnceWithoutTheAreaDamageEvenUnwoken) {
    LoadBomb();
    // The hero covers 0.2 to 0.8 and the bomb reaches 0.4, so they overlap. The hero is also well
    // within the radius of 3, so area damage would show up as a second 7.
    PutHero({0.5f, 0});
    rt->FixedFrames(3);
    EXPECT_FALSE(Get("Bomb").activeSelf());
    EXPECT_EQ(hero().hits, (std::vector<int>{7})) << "the touch only, once";
    EXPECT_EQ(Blasts(), 1);
}

TEST_F(BombTest, ATouchOutsidePlayStillSetsItOff) {
    // Only the explosion is checked here, not whether the hero is hurt.
    GameManager::gameStatus = GameStatus::MenuLevel;
    LoadBomb();
    PutHero({0.5f, 0});
    rt->FixedFrames(3);
    EXPECT_FALSE(Get("Bomb").activeSelf());
    EXPECT_EQ(Blasts(), 1);
}

TEST_F(BombTest, ABodyThatCannotBeHurtStillSetsItOffButTheInvulnerablePlayerDoesNot) {
    LoadBomb("IgnorePlayer");
    PutHero({0.5f, 0});
    rt->FixedFrames(3);
    EXPECT_TRUE(Get("Bomb").activeSelf()) << "the invulnerable player passes";
    EXPECT_TRUE(hero().hits.empty());

    // A crate on the player's layer: nothing to hurt, and the bomb goes off all the same.
    LoadBomb("Player", {-50, 0}, R"(, {"name": "Crate", "layer": "Player", "position": [30, 0], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.6, 1]}]})");
    // The crate starts far off and is moved in by hand, while the hero stays at -50 and can take
    // no part.
    Get("Crate").transform().SetPosition({0.5f, 0});
    rt->FixedFrames(3);
    EXPECT_FALSE(Get("Bomb").activeSelf());
    EXPECT_TRUE(hero().hits.empty());
}

TEST_F(BombTest, TheCountdownAndTheBlastStandStillOutsidePlay) {
    LoadBomb();
    bomb().ActivitedObject();
    // Each status lasts twice the length of the fuse, so a countdown that ran in any of them would
    // end the bomb. The countdown has to read exactly 0, as the bomb was woken but has not yet had
    // a step of play.
    for (GameStatus still : {GameStatus::MenuLevel, GameStatus::Result, GameStatus::Pause}) {
        GameManager::gameStatus = still;
        test::TrapTest::Seconds(2.0f);
        EXPECT_TRUE(Get("Bomb").activeSelf()) << ::testing::PrintToString(still);
        EXPECT_EQ(bomb().countdown(), 0.0f) << ::testing::PrintToString(still);
    }
    GameManager::gameStatus = GameStatus::Playing;
    test::TrapTest::Seconds(1.1f);
    ASSERT_EQ(Blasts(), 1);
    // Looked up by pointer because Get throws when nothing is found, and the last check needs the
    // blast to be absent.
    engine::GameObject* blast = test::FindAnywhere(**rt, "Blast");
    ASSERT_NE(blast, nullptr);
    GameManager::gameStatus = GameStatus::Result;
    test::TrapTest::Seconds(2.0f);
    EXPECT_NE(test::FindAnywhere(**rt, "Blast"), nullptr) << "the blast waits for play";
    GameManager::gameStatus = GameStatus::Playing;
    // The blast has used about 0.1 s of its 0.5 s, so 0.6 s of play is enough to finish it.
    test::TrapTest::Seconds(0.6f);
    EXPECT_EQ(test::FindAnywhere(**rt, "Blast"), nullptr) << "a spent blast is gone";
}

TEST_F(BombTest, AResetPutsTheBombBackArmedWhereItStood) {
    LoadBomb();
    bomb().ActivitedObject();
    // Moved off its place so that the reset has a position to restore, not just an active flag.
    Get("Bomb").transform().SetPosition({4, 4});
    test::TrapTest::Seconds(1.1f);
    ASSERT_FALSE(Get("Bomb").activeSelf());
    bomb().ResetObject();
    EXPECT_TRUE(Get("Bomb").activeSelf());
    EXPECT_FALSE(bomb().isCounting());
    EXPECT_FALSE(Get("Bomb/Fuse").activeSelf());
    EXPECT_EQ(Pos(Get("Bomb")), (engine::Vector2{0, 0}));
    test::TrapTest::Seconds(2.0f);
    EXPECT_TRUE(Get("Bomb").activeSelf()) << "not counting until woken again";
}

}  // namespace
