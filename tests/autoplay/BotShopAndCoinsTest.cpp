/*
 * Checks the bot's shopping, its moves for coins, the two play styles without skill, and the text
 * of the run report. The first three build a view by hand, ask a brain to decide, and read the
 * hold and tap it returns; the place of a tap tells which button was meant. A brain remembers its
 * earlier visits and presses, so tests with several steps keep one brain and move the view's time.
 */
#include <gtest/gtest.h>

#include <string>

#include "BotViews.h"
#include "tools/autoplay/BotBrain.h"
#include "tools/autoplay/RunReport.h"

using engine::Vector2;
using tools::BotAction;
using tools::BotBrain;
using tools::BotTuning;
using tools::BotView;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The endless level's view, the hero standing on a roof in the middle of it.
BotView Standing(double time) {
    // A distance of 0.01 to the ground counts as standing. Three lives leave none to buy, so a
    // test has to lower health or lives to create a need.
    BotView view = test::PlayingView({0.0f, -2.4f}, {0.0f, 0.0f}, time);
    view.groundBelow = 0.01f;
    view.shopPixel = Vector2{1100.0f, 150.0f};
    view.lives = 3;
    return view;
}

BotView InTheShop(bool healthBuyable, bool lifeBuyable) {
    BotView view;
    // Health of 0.4 and 2 lives make both goods needed, and the two arguments say which of them
    // can be bought.
    view.phase = BotView::Phase::Waiting;  // the shop pauses the game
    view.shopOpen = true;
    view.goods = {{"Hp", {400, 300}, healthBuyable}, {"Life", {800, 300}, lifeBuyable}, {"Bullet", {400, 400}, true}};
    view.shopClosePixel = Vector2{900, 100};
    view.health = 0.4f;
    view.lives = 2;
    return view;
}

struct ShopCase {
    const char* name;
    float health;
    int lives;
    int gold;
    float groundBelow;
    bool opens;
};

class BotOpensTheShop : public ::testing::TestWithParam<ShopCase> {};

TEST_P(BotOpensTheShop, WhenItCanAffordHealthOrALifeAndStandsOnARoof) {
    const ShopCase& c = GetParam();
    BotBrain brain;
    BotView view = Standing(10.0);
    view.health = c.health;
    view.lives = c.lives;
    view.gold = c.gold;
    view.groundBelow = c.groundBelow;
    const BotAction action = brain.Decide(view);
    EXPECT_EQ(action.tap.has_value(), c.opens);
    if (c.opens) {
        EXPECT_EQ(action.tap->x, 1100.0f);
        EXPECT_FALSE(action.hold);
    }
}

// Rows sit on both sides of a limit: 30 gold is enough for health and 29 is not, 80 is enough for
// a life and 79 is not. The last function turns the row's name into the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotOpensTheShop,
    ::testing::Values(ShopCase{"HurtWithGoldForHealth", 0.5f, 3, 30, 0.01f, true},
                      ShopCase{"HurtWithTooLittleGold", 0.5f, 3, 29, 0.01f, false},
                      ShopCase{"HealthyWithGold", 0.9f, 3, 500, 0.01f, false},
                      ShopCase{"ALifeShortWithGoldForOne", 1.0f, 2, 80, 0.01f, true},
                      ShopCase{"ALifeShortWithTooLittle", 1.0f, 2, 79, 0.01f, false},
                      ShopCase{"HurtInTheAir", 0.3f, 1, 500, 2.0f, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BotShop, NotAgainSoonAfterAVisit) {
    BotBrain brain;
    BotView view = Standing(10.0);
    view.health = 0.3f;
    view.gold = 100;
    ASSERT_TRUE(brain.Decide(view).tap);
    // The visit was at 10, so this asks at 15 and is refused; the next step asks at 26, 16 seconds
    // after the visit, and is allowed.
    view.time += 5.0;
    EXPECT_FALSE(brain.Decide(view).tap);
    view.time += 11.0;
    EXPECT_TRUE(brain.Decide(view).tap);
}

TEST(BotShop, BuysWhatItNeedsOnceThenCloses) {
    BotBrain brain;
    std::vector<float> tapsX;
    // The view is the same on each call, its time included, so the steps between taps cannot
    // depend on the view's clock. Forty calls leave room for three taps with pauses between them.
    for (int frame = 0; frame < 40; ++frame) {
        const BotAction action = brain.Decide(InTheShop(true, true));
        EXPECT_FALSE(action.hold);
        if (action.tap) tapsX.push_back(action.tap->x);
    }
    // Health, a life, then the close button; never the bullet it does not need.
    ASSERT_GE(tapsX.size(), 3u);
    EXPECT_EQ(tapsX[0], 400.0f);
    EXPECT_EQ(tapsX[1], 800.0f);
    EXPECT_EQ(tapsX[2], 900.0f);
}

TEST(BotShop, GreyedGoodsAreLeftAlone) {
    BotBrain brain;
    std::optional<Vector2> tap;
    // The first tap need not come on the first call, so up to eight are made and the loop ends at
    // the first one.
    for (int frame = 0; frame < 8 && !tap; ++frame) tap = brain.Decide(InTheShop(false, false)).tap;
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->x, 900.0f) << "nothing it can buy: it closes the shop";
}

// --- coins ---------------------------------------------------------------------------------------

TEST(BotCoins, SwingsUpToACoinAboveAndDropsOntoOneBelow) {
    BotBrain brain;
    BotView view = Standing(10.0);
    view.position = {0.0f, 0.0f};
    view.groundBelow = 2.5f;
    view.coinAhead = Vector2{2.0f, 1.5f};
    BotAction action = brain.Decide(view);
    EXPECT_TRUE(action.hold);
    EXPECT_STREQ(action.why, "a coin above");
    // Half a second passes, so the hold begun for the first coin is old enough to be let go for
    // the second.
    view.time += 0.5;
    view.coinAhead = Vector2{2.0f, -1.5f};
    action = brain.Decide(view);
    EXPECT_FALSE(action.hold);
    EXPECT_STREQ(action.why, "a coin below");
}

TEST(BotCoins, NoCoinIsWorthLettingGoLowInTheView) {
    BotBrain brain;
    BotView view = Standing(10.0);
    view.position = {0.0f, -4.3f};  // low: the rope is what keeps the hero in
    view.velocity = {1.0f, 0.5f};
    view.groundBelow = 1.5f;
    // The brain must already be holding, or the check below would not show that it keeps the rope.
    // The coin below would otherwise be a reason to drop.
    ASSERT_TRUE(brain.Decide(view).hold);
    view.time += 0.5;
    view.coinAhead = Vector2{2.0f, -1.5f};
    EXPECT_TRUE(brain.Decide(view).hold);
}

// --- the players without skill --------------------------------------------------------------------

TEST(NaivePlayers, HoldAlwaysHoldsAndRhythmHoldsASecondThenLetsGoHalfOne) {
    BotTuning hold;
    hold.style = BotTuning::Style::Hold;
    BotTuning rhythm;
    rhythm.style = BotTuning::Style::Rhythm;
    BotBrain holder(hold), drummer(rhythm);
    std::string pattern;
    BotView view = Standing(0.0);
    view.health = 0.1f;  // neither goes shopping, whatever happens
    view.gold = 1000;
    for (int frame = 0; frame < 180; ++frame) {
        view.time = frame * kFrame;
        const BotAction a = holder.Decide(view);
        EXPECT_TRUE(a.hold) << frame;
        EXPECT_FALSE(a.tap);
        EXPECT_FALSE(a.attack);
        const BotAction b = drummer.Decide(view);
        // Samples fall on frames 7, 22, 37 and so on, away from the changes at frames 60 and 90.
        // Frames 7 to 52 are held, 67 and 82 let go, and 97 starts the next round; 180 frames give
        // 12 samples.
        if (frame % 15 == 7) pattern += b.hold ? 'H' : '.';
    }
    // Sampled every quarter second: four held, two let go, and again.
    EXPECT_EQ(pattern, "HHHH..HHHH..");
}

TEST(RunReportFile, HoldsWhatThePlayerPickedUpAndBought) {
    tools::RunReport report;
    report.goldCollected = 12;
    report.pickups = {{"coin", 12}, {"magnet", 1}};
    report.effectsUsed = {{"magnet", 1}};
    report.itemsBought = {{"hp", 2}};
    const std::string json = report.ToJson();
    EXPECT_NE(json.find("\"goldCollected\": 12"), std::string::npos) << json;
    EXPECT_NE(json.find("\"coin\": 12"), std::string::npos);
    // The line break and four spaces are part of the match, so this also fixes how the nested
    // object is laid out.
    EXPECT_NE(json.find("\"itemsBought\": {\n    \"hp\": 2"), std::string::npos) << json;
}

}  // namespace
