/*
 * Follows the player's bullet from the press of the attack button to its end, by time or by a hit.
 * Each test builds the shared scene; those that shoot call Play and then Fire, which presses the
 * button and hands back a bullet found among the scene's root objects. Where the length of a
 * flight matters, time moves in frames of 0.0625 s. Enemies are added as JSON text with a
 * DamageProbe, whose hits show how much damage arrived.
 */
#include "engine/core/Time.h"
#include "game/player/BulletPlayer.h"
#include "game_player/PlayerFixture.h"

using engine::Vector2;
using game::GameStatus;
using game::PlayerStype;
using test::Recorder;
using Journal = std::vector<std::string>;

namespace {

// The player holds one bullet; the attack point is (0.5, 0.1) from the body at (2, 1).
class BulletTest : public test::PlayerTest {
protected:
    // The bullets flying now.
    std::vector<engine::GameObject*> Bullets() {
        std::vector<engine::GameObject*> out;
        // Only roots are searched, because a bullet has no parent. An object already marked
        // destroyed may still stand in the list, so it is skipped.
        for (const auto& root : (*rt)->activeScene().roots())
            if (root->GetComponent<game::BulletPlayer>() && !root->IsDestroyed()) out.push_back(root.get());
        return out;
    }
    engine::GameObject* Fire() {
        panel().OnEventBTAttack();
        const auto bullets = Bullets();
        // When no shot is left but an earlier bullet still flies, this returns that older bullet
        // and not null. A test of a refused shot must therefore count Bullets() instead.
        return bullets.empty() ? nullptr : bullets.back();
    }
    static constexpr float kFrame = 0.0625f;  // exact in binary: 48 frames are exactly 3 s
};

TEST_F(BulletTest, ChoosingMomRecordsAndAnnouncesHerOnce) {
    Build();
    level().CharacterPlayerSelection(PlayerStype::Mom);
    EXPECT_EQ(game::PlayerManager::Instance->playerStype, PlayerStype::Mom);
    EXPECT_EQ(Recorder::Take(), (Journal{"chosen:Mom", "playing"}));
    EXPECT_EQ(animator().GetInteger("Character"), 3);
}

TEST_F(BulletTest, TheRootFindsTheBodyAndTheRope) {
    Build();
    EXPECT_EQ(game::PlayerManager::Instance->tfPlayer.Get(), &bodyObject());
    EXPECT_EQ(game::PlayerManager::Instance->ropeVantor.Get(), Find("Player/Rope")->GetComponent<game::RopeVantor>());
}

TEST_F(BulletTest, TheLastBulletFiresOnceAndHidesTheButton) {
    Build();
    Play();
    ASSERT_TRUE(Find("Control/Attack")->activeSelf());
    engine::GameObject* bullet = Fire();
    ASSERT_NE(bullet, nullptr);
    const engine::Vector3 at = bullet->transform().position();
    EXPECT_FLOAT_EQ(at.x, 2.5f);
    EXPECT_FLOAT_EQ(at.y, 1.1f);
    EXPECT_EQ(bullet->transform().rotation(), 0.0f);
    EXPECT_EQ(bullet->Parent(), nullptr);
    EXPECT_EQ(level().GetBullet(), 0);
    EXPECT_FALSE(Find("Control/Attack")->activeSelf());

    Fire();
    EXPECT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(level().GetBullet(), 0);
}

TEST_F(BulletTest, ABulletFliesNineUnitsInThreeSecondsAndIsThenDestroyed) {
    Build();
    Play();
    engine::GameObject* bullet = Fire();
    ASSERT_NE(bullet, nullptr);
    const engine::Vector3 start = bullet->transform().position();
    // 48 frames of 0.0625 s are 3 s, so 9 units mean 3 units a second. At exactly 3 s the bullet
    // still lives; frame 49 takes its age to 3.0625 s and ends it.
    rt->Frames(48, kFrame);
    // Ends the test here if the bullet is gone, because the next lines read through the raw
    // pointer.
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_FLOAT_EQ(bullet->transform().position().x, start.x + 9.0f);
    EXPECT_FLOAT_EQ(bullet->transform().position().y, start.y);
    rt->Frames(1, kFrame);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(BulletTest, APauseLengthensItsLife) {
    Build();
    Play();
    engine::GameObject* bullet = Fire();
    ASSERT_NE(bullet, nullptr);
    const float x0 = bullet->transform().position().x;
    rt->Frames(24, kFrame);
    const float half = bullet->transform().position().x;
    SetStatus(GameStatus::Pause);
    // The pause lasts 100 * 0.0625 = 6.25 s, more than the whole 3 s life, so a clock that ran on
    // would destroy the bullet. The 24 frames on either side add up to the usual 48.
    rt->Frames(100, kFrame);
    EXPECT_EQ(bullet->transform().position().x, half);
    SetStatus(GameStatus::Playing);
    rt->Frames(24, kFrame);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_FLOAT_EQ(bullet->transform().position().x, x0 + 9.0f);
    rt->Frames(1, kFrame);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(BulletTest, BulletsFlyRightWhateverThePlayerDoes) {
    Build();
    Play();
    // The body moves left and up, yet 8 frames (0.5 s) must carry the bullet 1.5 units to the
    // right and none upwards.
    body().SetVelocity({-4.0f, 3.0f});
    engine::GameObject* bullet = Fire();
    ASSERT_NE(bullet, nullptr);
    const engine::Vector3 start = bullet->transform().position();
    rt->Frames(8, kFrame);
    EXPECT_FLOAT_EQ(bullet->transform().position().x, start.x + 1.5f);
    EXPECT_FLOAT_EQ(bullet->transform().position().y, start.y);
}

struct EnemyCase {
    const char* layer;
    bool hurt;
};
void PrintTo(const EnemyCase& c, std::ostream* os) { *os << c.layer; }

class BulletEnemyTest : public BulletTest, public ::testing::WithParamInterface<EnemyCase> {};

// An enemy body 1.5 ahead of the attack point, in the bullet's way.
TEST_P(BulletEnemyTest, HurtsOnlyAnEnemyOnTheEnemyLayer) {
    std::string enemy = R"({"name": "Enemy", "layer": "LAYER", "position": [4, 1.1], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.4, 0.4]},
        {"type": "DamageProbe"}]},)";
    // The placeholder is in capitals so that the search passes over the key "layer"; 5 is its
    // length.
    enemy.replace(enemy.find("LAYER"), 5, GetParam().layer);
    test::PlayerSetup setup;
    setup.extraObjects = enemy;
    Build(setup);
    Play();
    engine::GameObject* bullet = Fire();
    ASSERT_NE(bullet, nullptr);
    rt->Frames(60);  // 3 units: well past the enemy

    const auto& hits = Find("Enemy")->GetComponent<test::DamageProbe>()->hits;
    if (GetParam().hurt) {
        EXPECT_EQ(hits, (std::vector<int>{20}));
        EXPECT_TRUE(Bullets().empty());
    } else {
        EXPECT_TRUE(hits.empty());
        ASSERT_EQ(Bullets().size(), 1u);
        // The enemy's box ends at x = 4 + 0.2. A bullet that passes through stands near 2.5 + 3 =
        // 5.5 by now.
        EXPECT_GT(bullet->transform().position().x, 4.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BulletEnemyTest,
                         ::testing::Values(EnemyCase{"Enemy", true}, EnemyCase{"IgnoreEnemy", false}));

// Two enemies stacked in the bullet's way (triggers, so that they do not push each other apart)
// are touched in the same physics step.
TEST_F(BulletTest, HurtsOnlyTheFirstOfTwoEnemiesTouchedInOneStep) {
    test::PlayerSetup setup;
    setup.extraObjects = R"(
        {"name": "EnemyA", "layer": "Enemy", "position": [4, 1.1], "components": [
          {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.4, 0.4], "isTrigger": true},
          {"type": "DamageProbe"}]},
        {"name": "EnemyB", "layer": "Enemy", "position": [4, 1.1], "components": [
          {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.4, 0.4], "isTrigger": true},
          {"type": "DamageProbe"}]},)";
    Build(setup);
    Play();
    ASSERT_NE(Fire(), nullptr);
    rt->Frames(60);
    const auto& a = Find("EnemyA")->GetComponent<test::DamageProbe>()->hits;
    const auto& b = Find("EnemyB")->GetComponent<test::DamageProbe>()->hits;
    // The order of the two contacts is left open, so only the sum of the hits is checked.
    EXPECT_EQ(a.size() + b.size(), 1u);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(BulletTest, ATunedBulletUsesItsOwnSpeedAndLife) {
    test::PlayerSetup setup;
    // The text is pasted behind the component's type and so begins with a comma. At 8 units a
    // second, 0.5 s gives 4 units in 8 frames, and the ninth frame is past the life.
    setup.bulletFields = R"(, "_speedMove": 8, "_timeExist": 0.5)";
    Build(setup);
    Play();
    engine::GameObject* bullet = Fire();
    ASSERT_NE(bullet, nullptr);
    const float x0 = bullet->transform().position().x;
    rt->Frames(8, kFrame);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_FLOAT_EQ(bullet->transform().position().x, x0 + 4.0f);
    rt->Frames(1, kFrame);
    EXPECT_TRUE(Bullets().empty());
}

}  // namespace
