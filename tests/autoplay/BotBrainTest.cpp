/*
 * Feeds hand-made views to the bot's decision maker and checks when it holds the rope, shoots or
 * taps a character, with no game running. The brain remembers when it last pressed, let go, shot
 * and tapped, and reads the time from the view, so tests move that clock by hand and the order of
 * calls matters. Pauses are taken from the brain's own tuning where possible, so that changing a
 * value does not break the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BotViews.h"
#include "tools/autoplay/BotBrain.h"

using engine::Vector2;
using tools::BotAction;
using tools::BotBrain;
using tools::BotView;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using test::PlayingView;

// A brain that has been holding the panel for a second.
BotBrain Holding(double& time) {
    BotBrain brain;
    BotView low = PlayingView({0.0f, -3.0f}, {0.0f, -2.0f}, time);
    EXPECT_TRUE(brain.Decide(low).hold);
    time += 1.0;
    return brain;
}

// One view and the answer expected for it. A distance of kNothing means nothing is there, so a
// groundBelow of kNothing stands for a gap.
struct HoldCase {
    const char* name;
    bool holdingBefore;
    Vector2 position;
    Vector2 velocity;
    float groundBelow;
    float terrainAhead;
    bool expectHold;
};

}  // namespace

TEST(BotBrainRules, PressAndReleaseFollowWhatThePlayerSees) {
    constexpr float none = BotView::kNothing;
    // Many rows differ from a neighbour in one respect, to show which value decides. Falling at
    // height 1 presses over a gap but waits with a roof 3 below, and over the gap at height 3 it
    // waits as well.
    const std::vector<HoldCase> cases = {
        {"falling low is caught", false, {0.5f, -1.5f}, {3.0f, -2.0f}, 3.0f, none, true},
        {"falling over a gap is caught higher up", false, {0.5f, 1.0f}, {3.0f, -2.0f}, none, none, true},
        {"falling over a gap from the top waits", false, {0.5f, 3.0f}, {3.0f, -2.0f}, none, none, false},
        {"falling as high over a roof waits", false, {0.5f, 1.0f}, {3.0f, -2.0f}, 3.0f, none, false},
        {"about to leave the view presses even rising", false, {1.0f, -4.5f}, {0.0f, 2.0f}, none, none, true},
        {"standing ahead of the centre waits", false, {1.0f, -2.4f}, {2.5f, 0.0f}, 0.0f, none, false},
        {"standing behind the centre presses", false, {-3.0f, -2.4f}, {2.5f, 0.0f}, 0.0f, none, true},
        {"a step ahead presses", false, {1.0f, -2.4f}, {2.5f, 0.0f}, 0.0f, 0.8f, true},
        {"rising behind the centre waits", false, {-3.0f, 0.0f}, {3.0f, 4.0f}, 3.0f, none, false},
        {"close under the upper limit never presses", false, {-3.0f, 4.5f}, {0.0f, -0.5f}, none, none, false},
        {"held low keeps holding", true, {-1.0f, -2.0f}, {3.0f, 1.0f}, 1.0f, none, true},
        {"held rising forward high and ahead lets go", true, {1.5f, 2.0f}, {4.0f, 2.0f}, 5.0f, none, false},
        {"held high and ahead but slower than the view keeps", true, {1.5f, 2.0f}, {2.0f, 2.0f}, 5.0f, none, true},
        {"held high but behind keeps", true, {-1.5f, 2.0f}, {4.0f, 2.0f}, 5.0f, none, true},
        {"held and dragged close under the upper limit lets go", true, {-0.5f, 4.3f}, {2.5f, 0.5f}, 9.0f, none, false},
        {"held close under the upper limit but falling away keeps", true, {-0.5f, 4.3f}, {2.5f, -3.0f}, 9.0f, none,
         true},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        double time = 10.0;
        BotBrain brain;
        // Each row gets its own brain, so no row inherits timing from another. Rows that start
        // with a hold are judged at time 11, the others at 10.
        if (c.holdingBefore) brain = Holding(time);
        BotView view = PlayingView(c.position, c.velocity, time);
        view.groundBelow = c.groundBelow;
        view.terrainAhead = c.terrainAhead;
        const BotAction action = brain.Decide(view);
        EXPECT_EQ(action.hold, c.expectHold) << "rule: " << action.why;
    }
}

TEST(BotBrainRules, AFastFallWhileHoldingIsCaughtByPressingAgain) {
    double time = 10.0;
    BotBrain brain = Holding(time);
    // Falling faster than the rope's attach speed: let go one frame, then a fresh press.
    const BotAction first = brain.Decide(PlayingView({0.0f, -1.0f}, {1.0f, -9.0f}, time));
    EXPECT_FALSE(first.hold);
    time += kFrame;
    // The new press comes a single frame after the release, so a fall this fast must not wait for
    // the usual rest.
    const BotAction second = brain.Decide(PlayingView({0.0f, -1.2f}, {1.0f, -9.2f}, time));
    EXPECT_TRUE(second.hold);
}

TEST(BotBrainRules, APressLastsAndAReleaseRestsBeforeTheNextOne) {
    double time = 10.0;
    BotBrain brain;
    ASSERT_TRUE(brain.Decide(PlayingView({0.0f, -3.0f}, {0.0f, -2.0f}, time)).hold);
    // Already at the top of a swing on the next frame: too soon to let go.
    const BotView top = PlayingView({1.5f, 2.0f}, {4.0f, 2.0f}, time + kFrame);
    EXPECT_TRUE(brain.Decide(top).hold);
    // Just past the shortest hold, counted from the press at time 10, the same view that was
    // refused above now makes the brain let go.
    time += brain.tuning().minHold + kFrame;
    ASSERT_FALSE(brain.Decide(PlayingView({1.5f, 2.0f}, {4.0f, 2.0f}, time)).hold);
    // Falling low right after the release: a rest first, unless it is an emergency.
    EXPECT_FALSE(brain.Decide(PlayingView({0.5f, -1.5f}, {3.0f, -2.0f}, time + kFrame)).hold);
    // The rest counts from the release at time, not from the refused press one frame later.
    EXPECT_TRUE(brain.Decide(PlayingView({0.5f, -1.5f}, {3.0f, -2.0f}, time + brain.tuning().minRelease + kFrame)).hold);
}

TEST(BotBrainRules, HandsOffWhileNotPlaying) {
    double time = 10.0;
    for (const BotView::Phase phase : {BotView::Phase::Waiting, BotView::Phase::GameOver}) {
        // The brain enters holding, so the first frame also shows that it drops a hold when play
        // stops. Button, bullets and a near enemy are all present, which leaves the phase as the
        // only reason not to act.
        BotBrain brain = Holding(time);
        BotView view = PlayingView({0.0f, -5.0f}, {0.0f, -8.0f}, time);  // would be an emergency in play
        view.phase = phase;
        view.attackPixel = Vector2{1100.0f, 600.0f};
        view.bullets = 5;
        view.enemyAhead = 2.0f;
        for (int frame = 0; frame < 120; ++frame) {
            view.time += kFrame;
            const BotAction action = brain.Decide(view);
            EXPECT_FALSE(action.hold);
            EXPECT_FALSE(action.attack);
            EXPECT_FALSE(action.tap);
        }
    }
}

TEST(BotBrainRules, NoPanelOrNoPlayerMeansNoPress) {
    // This low, fast fall would be an emergency press, so only the missing panel or player can
    // explain the answer.
    BotView view = PlayingView({0.0f, -5.0f}, {0.0f, -8.0f}, 10.0);
    view.panelPixel.reset();
    EXPECT_FALSE(BotBrain().Decide(view).hold);
    view = PlayingView({0.0f, -5.0f}, {0.0f, -8.0f}, 10.0);
    view.hasPlayer = false;
    EXPECT_FALSE(BotBrain().Decide(view).hold);
}

TEST(BotBrainRules, ShootsAtEnemiesAheadAndNowAndThenOtherwise) {
    BotBrain brain;
    BotView view = PlayingView({0.0f, 0.0f}, {2.5f, 0.0f}, 10.0);
    view.attackPixel = Vector2{1100.0f, 600.0f};
    view.bullets = 5;
    view.enemyAhead = 4.0f;
    EXPECT_TRUE(brain.Decide(view).attack);
    view.time += kFrame;
    EXPECT_FALSE(brain.Decide(view).attack) << "one shot, then a pause";
    view.time += brain.tuning().shootEvery;
    EXPECT_TRUE(brain.Decide(view).attack);

    view.enemyAhead = BotView::kNothing;
    // This wait is long enough for another shot at an enemy but too short for one without a
    // target.
    view.time += brain.tuning().shootEvery;
    EXPECT_FALSE(brain.Decide(view).attack) << "nothing ahead: no reason to shoot yet";
    view.time += brain.tuning().idleShootEvery;
    EXPECT_TRUE(brain.Decide(view).attack) << "now and then, while bullets are plenty";
    // Exactly the spare number already counts as too few. The clock moves by twice the idle pause,
    // so the pause cannot be what stops the shot.
    view.bullets = brain.tuning().spareBullets;
    view.time += brain.tuning().idleShootEvery * 2;
    EXPECT_FALSE(brain.Decide(view).attack) << "the last bullets are kept for enemies";

    // The clock stands still from here on: the last shot is long past, so only the empty magazine,
    // and then the missing button, hold the fire.
    view.enemyAhead = 2.0f;
    view.bullets = 0;
    EXPECT_FALSE(brain.Decide(view).attack);
    view.bullets = 3;
    view.attackPixel.reset();
    EXPECT_FALSE(brain.Decide(view).attack) << "no button on the screen";
}

TEST(BotBrainRules, ChoosesAnUnlockedCharacterAndTriesTheNextWhenNothingHappens) {
    BotBrain brain;
    BotView view;
    view.phase = BotView::Phase::ChoosingCharacter;
    view.time = 5.0;
    // The flag in each choice means locked, so Son at 400 and Sister at 1000 are the ones to tap.
    view.choices = {{{100.0f, 300.0f}, true, "Dad"}, {{400.0f, 300.0f}, false, "Son"},
                    {{700.0f, 300.0f}, true, "Mom"}, {{1000.0f, 300.0f}, false, "Sister"}};
    std::vector<float> tapped;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        if (const BotAction action = brain.Decide(view); action.tap) tapped.push_back(action.tap->x);
        view.time += kFrame;
    }
    const auto& t = brain.tuning();
    ASSERT_GE(tapped.size(), 2u);
    EXPECT_EQ(tapped[0], 400.0f) << "the first unlocked one, after a look at the screen";
    EXPECT_EQ(tapped[1], 1000.0f) << "then the next unlocked one";
    // One tap after the first look, then one for each full retry pause in the 5 seconds. The cast
    // drops the fraction, a retry not yet due.
    EXPECT_EQ(tapped.size(), static_cast<std::size_t>(1 + (5.0 - t.chooseAfter) / t.chooseAgainAfter));

    BotBrain patient;
    view.time = 5.0;
    // With everything locked there is nothing worth tapping, however long the screen stays.
    for (auto& choice : view.choices) choice.locked = true;
    for (int frame = 0; frame < 60 * 5; ++frame, view.time += kFrame) EXPECT_FALSE(patient.Decide(view).tap);
}
