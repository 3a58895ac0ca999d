/*
 * Pins down how the simulated ad network behaves towards the ad objects: which answer a load gets
 * and when, what showing and closing do, and how frames, input, UI and sound are tied in. Ad
 * objects reach the network without being handed it, so a network has to exist before they load.
 * Show and PressClose change what is on screen at once, while their events wait for the next
 * delivery, which the plain tests trigger with Advance and the fixture tests leave to the frames
 * of an attached runtime.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardBasedVideoAd.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "support/TestRuntime.h"

using engine::AdFormat;
using engine::AdMode;
using engine::AdSettings;
using engine::InterstitialAd;
using engine::RewardBasedVideoAd;
using engine::SimulatedAdNetwork;

namespace {

// Delays are multiples of 0.25 s, so steps such as 1.25 and 0.25 add up to 1.5 exactly and a test
// can stop just short of a deadline.
AdSettings Settings(AdMode mode = AdMode::Sim, float fillRate = 1.0f) {
    AdSettings s;
    s.mode = mode;
    s.fillRate = fillRate;
    s.loadDelay = 1.5f;
    s.interstitialCloseDelay = 3.0f;
    s.rewardedDuration = 5.0f;
    return s;
}

// Every event an ad object raised, in order, as one word each.
struct EventLog {
    std::vector<std::string> events;

    // The listeners keep a raw pointer to this log, so it must not be moved or copied once it
    // watches an ad, and no event may be delivered after it is gone.
    void Watch(InterstitialAd& ad) {
        ad.onAdLoaded.Add([this] { events.push_back("loaded"); });
        ad.onAdFailedToLoad.Add([this](const std::string& why) { events.push_back("failed: " + why); });
        ad.onAdOpening.Add([this] { events.push_back("opening"); });
        ad.onAdClosed.Add([this] { events.push_back("closed"); });
    }
    // The shared video outlives the test: its listeners are taken off again.
    void Watch(RewardBasedVideoAd& ad) {
        _video = &ad;
        // Elements in a braced list are evaluated left to right, so the ids are stored in the
        // order loaded, opening, rewarded, closed, which is the order the destructor relies on.
        _ids = {ad.onAdLoaded.Add([this] { events.push_back("loaded"); }),
                ad.onAdOpening.Add([this] { events.push_back("opening"); }),
                ad.onAdRewarded.Add([this](const engine::AdReward&) { events.push_back("rewarded"); }),
                ad.onAdClosed.Add([this] { events.push_back("closed"); })};
    }
    ~EventLog() {
        // A log that only watched interstitials has no ids, and indexing the empty list would be
        // out of bounds.
        if (!_video) return;
        _video->onAdLoaded.Remove(_ids[0]);
        _video->onAdOpening.Remove(_ids[1]);
        _video->onAdRewarded.Remove(_ids[2]);
        _video->onAdClosed.Remove(_ids[3]);
    }

private:
    RewardBasedVideoAd* _video = nullptr;
    std::vector<engine::ListenerId> _ids;
};

using Events = std::vector<std::string>;

// An empty afterDelay means that the load never gets an answer, neither a success nor a failure.
struct LoadCase {
    const char* name;
    AdMode mode;
    float fillRate;
    Events afterDelay;
};

TEST(SimulatedAdNetwork, LoadsAnswerAfterTheDelayAsTheModeSays) {
    const LoadCase cases[] = {
        {"sim, full fill", AdMode::Sim, 1.0f, {"loaded"}},
        {"sim, no fill", AdMode::Sim, 0.0f, {"failed: no fill"}},
        {"nofill", AdMode::NoFill, 1.0f, {"failed: no fill"}},
        {"off", AdMode::Off, 1.0f, {}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAdNetwork network(Settings(c.mode, c.fillRate));
        InterstitialAd ad("unit-1");
        EventLog log;
        log.Watch(ad);
        ad.LoadAd({});
        network.Advance(1.25);
        EXPECT_TRUE(log.events.empty());
        EXPECT_FALSE(ad.IsLoaded());
        network.Advance(0.25);
        EXPECT_EQ(log.events, c.afterDelay);
        EXPECT_EQ(ad.IsLoaded(), c.afterDelay == Events{"loaded"});
        network.Advance(1000.0);
        EXPECT_EQ(log.events, c.afterDelay) << "one answer per load";
        ASSERT_EQ(network.loadRequests().size(), 1u);
        EXPECT_EQ(network.loadRequests()[0].adUnitId, "unit-1");
        EXPECT_EQ(network.loadRequests()[0].format, AdFormat::Interstitial);
    }
}

TEST(SimulatedAdNetwork, ALoadWithoutAUnitIdFails) {
    SimulatedAdNetwork network(Settings());
    InterstitialAd ad("");
    EventLog log;
    log.Watch(ad);
    ad.LoadAd({});
    network.Advance(1.5);
    EXPECT_EQ(log.events, Events{"failed: no ad unit id"});
}

// Which of `count` loads filled, one after the other.
std::vector<bool> Fills(std::uint64_t seed, int count) {
    AdSettings s = Settings(AdMode::Sim, 0.5f);
    s.seed = seed;
    SimulatedAdNetwork network(s);
    InterstitialAd ad("unit");
    std::vector<bool> fills;
    for (int i = 0; i < count; ++i) {
        ad.LoadAd({});
        network.Advance(1.5);
        fills.push_back(ad.IsLoaded());
        // Drops the ad that was loaded, so that IsLoaded in the next round tells only about that
        // round's load.
        ad.Destroy();
    }
    return fills;
}

TEST(SimulatedAdNetwork, FillsRepeatWithTheSeed) {
    const std::vector<bool> first = Fills(7, 64);
    EXPECT_EQ(Fills(7, 64), first);
    EXPECT_NE(Fills(8, 64), first);
    // With 64 loads at one half, 32 fills are expected with a standard deviation of 4, so the
    // bounds lie four deviations away. The seed is fixed, so the result does not change from run
    // to run.
    const auto filled = std::count(first.begin(), first.end(), true);
    EXPECT_GT(filled, 16);
    EXPECT_LT(filled, 48);
}

TEST(SimulatedAdNetwork, EventsWaitForTheDeliveryPointInsteadOfFiringInTheCall) {
    SimulatedAdNetwork network(Settings());
    InterstitialAd ad("unit");
    EventLog log;
    log.Watch(ad);
    ad.LoadAd({});
    network.Advance(1.5);
    log.events.clear();

    ad.Show();
    EXPECT_EQ(network.FullScreenShowing(), AdFormat::Interstitial);
    EXPECT_TRUE(log.events.empty());
    network.Advance(3.0);
    EXPECT_EQ(log.events, Events{"opening"});
    ASSERT_TRUE(network.PressClose());
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt);
    EXPECT_EQ(log.events, Events{"opening"});
    // A step of zero moves no clock but still delivers what is queued.
    network.Advance(0.0);
    EXPECT_EQ(log.events, (Events{"opening", "closed"}));
}

TEST(SimulatedAdNetwork, InterstitialOffersItsCloseButtonAfterTheCountdown) {
    SimulatedAdNetwork network(Settings());
    InterstitialAd ad("unit");
    EventLog log;
    log.Watch(ad);
    ad.Show();  // not loaded yet: nothing
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt);
    ad.LoadAd({});
    network.Advance(1.5);
    ad.Show();
    EXPECT_FALSE(ad.IsLoaded()) << "an ad is shown once";

    // Read before each one-second step, the 3 s countdown gives 3, 2, 1. The close is refused in
    // each of those rounds, and after the third step the button is there.
    std::vector<int> countdown;
    for (int i = 0; i < 3; ++i) {
        countdown.push_back(network.CountdownSeconds());
        EXPECT_FALSE(network.CloseButtonShown());
        EXPECT_FALSE(network.PressClose());
        network.Advance(1.0);
    }
    EXPECT_EQ(countdown, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(network.CloseButtonShown());
    network.Advance(60.0);
    EXPECT_EQ(network.FullScreenShowing(), AdFormat::Interstitial) << "it waits for the player";
    EXPECT_TRUE(network.PressClose());
    EXPECT_FALSE(network.PressClose());
    network.Advance(0.0);
    EXPECT_EQ(log.events, (Events{"loaded", "opening", "closed"}));
    ad.Show();
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt);
}

TEST(SimulatedAdNetwork, RewardedVideoPaysThenClosesByItself) {
    SimulatedAdNetwork network(Settings());
    // There is one video object for the whole process, so a loaded ad or a listener could carry
    // over between tests; the log removes its own listeners when it goes.
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    EventLog log;
    log.Watch(video);
    video.LoadAd({}, "video-unit");
    network.Advance(1.5);
    video.Show();
    EXPECT_TRUE(network.CloseButtonShown()) << "a video can be left from the start";
    EXPECT_EQ(network.CountdownSeconds(), 5);
    // The opening event is delivered in this step, but at 4.75 s the reward is not yet due. The
    // 0.25 s left are rounded up, so the countdown shows 1 and not 0.
    network.Advance(4.75);
    EXPECT_EQ(log.events, (Events{"loaded", "opening"}));
    EXPECT_EQ(network.CountdownSeconds(), 1);
    // Reaching 5 s brings the reward and the close in this one step, the reward first, so a
    // listener that reloads on close does so after the player is paid.
    network.Advance(0.25);
    EXPECT_EQ(log.events, (Events{"loaded", "opening", "rewarded", "closed"}));
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt);
    EXPECT_FALSE(video.IsLoaded());
}

TEST(SimulatedAdNetwork, ClosingAVideoEarlyGivesNoReward) {
    SimulatedAdNetwork network(Settings());
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    EventLog log;
    log.Watch(video);
    video.LoadAd({}, "video-unit");
    network.Advance(1.5);
    video.Show();
    // One tenth of a second short of the end. The later 10 s run past the video's full length, so
    // a reward still pending would show up.
    network.Advance(4.9);
    EXPECT_TRUE(network.PressClose());
    network.Advance(10.0);
    EXPECT_EQ(log.events, (Events{"loaded", "opening", "closed"}));
}

TEST(SimulatedAdNetwork, OneFullScreenAdAtATime) {
    SimulatedAdNetwork network(Settings());
    InterstitialAd ad("unit");
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    ad.LoadAd({});
    video.LoadAd({}, "video-unit");
    network.Advance(1.5);
    ad.Show();
    video.Show();
    EXPECT_EQ(network.FullScreenShowing(), AdFormat::Interstitial);
    EXPECT_TRUE(video.IsLoaded()) << "the refused video keeps its ad";
}

TEST(SimulatedAdNetwork, BannerShowsOnceLoadedUntilHidden) {
    SimulatedAdNetwork network(Settings());
    engine::BannerView banner("banner-unit", engine::AdSize::AdaptiveFullWidth(), engine::AdPosition::Bottom);
    int loaded = 0;
    banner.onAdLoaded.Add([&] { ++loaded; });
    banner.LoadAd({});
    EXPECT_FALSE(network.BannerShowing());
    network.Advance(1.5);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(network.BannerShowing()) << "banners show by default once loaded";
    banner.Hide();
    EXPECT_FALSE(network.BannerShowing());
    banner.Show();
    EXPECT_TRUE(network.BannerShowing());
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt) << "a banner does not cover the game";
    banner.Destroy();
    EXPECT_FALSE(network.BannerShowing());
    banner.LoadAd({});
    network.Advance(1.5);
    EXPECT_EQ(loaded, 2);
}

TEST(SimulatedAdNetwork, AdObjectsGoneBeforeDeliveryGetNothing) {
    SimulatedAdNetwork network(Settings());
    auto first = std::make_unique<InterstitialAd>("a");
    auto second = std::make_unique<InterstitialAd>("b");
    bool secondHeard = false;
    // The first one's listener destroys the second while both events wait to be delivered.
    first->onAdLoaded.Add([&] { second.reset(); });
    second->onAdLoaded.Add([&] { secondHeard = true; });
    // The load order matters: the first ad's event has to be delivered first, so that its listener
    // destroys the second ad while that one's event is still waiting.
    first->LoadAd({});
    second->LoadAd({});
    network.Advance(1.5);
    EXPECT_FALSE(secondHeard);

    first->Show();
    first.reset();  // its opening event is still queued
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt);
    // Delivers the queue with the opening event of an ad that no longer exists; the event has to
    // be dropped without touching the freed object.
    network.Advance(1.0);
}

TEST(SimulatedAdNetwork, WithoutANetworkNothingLoadsAndNothingBreaks) {
    // No network exists in this test, so the calls have to do nothing. Earlier tests may have
    // loaded the shared video through a network that is now gone, and it must not count as loaded
    // either.
    InterstitialAd ad("unit");
    engine::BannerView banner("banner", engine::AdSize::AdaptiveFullWidth(), engine::AdPosition::Bottom);
    ad.LoadAd({});
    ad.Show();
    banner.LoadAd({});
    banner.Show();
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_FALSE(RewardBasedVideoAd::Instance().IsLoaded());
}

// --- on the frame ----------------------------------------------------------------------------

class AdNetworkOnFrameTest : public ::testing::Test {
protected:
    void SetUp() override { engine::AudioMixer::ResetToDefaults(); }
    void TearDown() override { engine::AudioMixer::ResetToDefaults(); }
    // Adding 0.5 before the cast rounds to the nearest frame, which holds for times of zero or
    // more: 1.25 s becomes 5 frames.
    void Seconds(double s) { rt.Frames(static_cast<int>(s / kFrame + 0.5), kFrame); }

    static constexpr float kFrame = 0.25f;
    test::TestRuntime rt;
    engine::Input input;
    // Declared last and so destroyed first, while the runtime it may be attached to and the input
    // still exist.
    SimulatedAdNetwork network{Settings()};
};

TEST_F(AdNetworkOnFrameTest, RunsOnUnscaledFrameTimeWhileTheGameIsPaused) {
    network.Attach(*rt);
    InterstitialAd ad("unit");
    std::int64_t loadedOnFrame = -1;
    ad.onAdLoaded.Add([&] { loadedOnFrame = engine::Time::frameCount(); });
    // The time scale is global and the fixture does not restore it, so the test puts it back to 1
    // at its end.
    engine::Time::SetTimeScale(0.0f);
    ad.LoadAd({});
    Seconds(1.25);
    EXPECT_EQ(loadedOnFrame, -1);
    Seconds(0.25);
    EXPECT_EQ(loadedOnFrame, 6) << "delivered inside the frame that reached 1.5 s";
    engine::Time::SetTimeScale(1.0f);
}

// Both times count from the opening of the ad, and the close button comes at 3 s. A press that
// began before that must not close the ad, even if it is released on the button later.
struct TapCase {
    const char* name;
    double downAt;  // seconds after the ad opened
    double upAt;
    bool onButton;
    bool closes;
};

TEST_F(AdNetworkOnFrameTest, ATapOnTheCloseButtonClosesTheAd) {
    const TapCase cases[] = {
        {"tap on the button", 3.0, 3.25, true, true},
        {"tap beside the button", 3.0, 3.25, false, false},
        {"press held from before the button appeared", 2.5, 3.5, true, false},
    };
    network.Attach(*rt);
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        InterstitialAd ad("unit");
        ad.LoadAd({});
        Seconds(1.5);
        ad.Show();
        const engine::PixelRect button = network.Layout().closeButton;
        // The hit is the centre of the button. The miss lies half a button width to the left of
        // its edge, so it is outside whatever the button's height.
        const engine::Vector2 at = c.onButton ? engine::Vector2(button.x + button.w * 0.5f, button.y + button.h * 0.5f)
                                              : engine::Vector2(button.x - button.w * 0.5f, button.y + button.h * 2.0f);
        Seconds(c.downAt);
        input.InjectPointerDown(0, at);
        input.DispatchQueued();
        Seconds(c.upAt - c.downAt);
        input.InjectPointerUp(0, at);
        input.DispatchQueued();
        EXPECT_EQ(network.FullScreenShowing() == std::nullopt, c.closes);
        // Clears the ad away in the cases where it stayed open, so the next case can show its own.
        // After a closing tap this press does nothing.
        network.PressClose();
        Seconds(0.25);
    }
}

TEST_F(AdNetworkOnFrameTest, EscapeClosesOnlyOnceTheButtonIsThere) {
    network.Attach(*rt);
    InterstitialAd ad("unit");
    ad.LoadAd({});
    Seconds(1.5);
    ad.Show();
    input.InjectKey("Escape", true);
    input.DispatchQueued();
    EXPECT_EQ(network.FullScreenShowing(), AdFormat::Interstitial);
    input.InjectKey("Escape", false);
    Seconds(3.0);
    input.InjectKey("Escape", true);
    input.DispatchQueued();
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt);
}

TEST_F(AdNetworkOnFrameTest, AFullScreenAdGivesBackTheStateItFound) {
    engine::UiSystem ui(&input);
    InterstitialAd ad("unit");
    // The player had muted the game: closing the ad must not unmute it.
    engine::AudioMixer::SetMasterMute(true);
    network.Attach(*rt);
    ad.LoadAd({});
    Seconds(1.5);
    ad.Show();
    EXPECT_TRUE(ui.inputBlocked());
    EXPECT_TRUE(engine::AudioMixer::masterMute());
    Seconds(3.0);
    network.PressClose();
    Seconds(kFrame);
    EXPECT_FALSE(ui.inputBlocked());
    EXPECT_TRUE(engine::AudioMixer::masterMute());

    engine::AudioMixer::SetMasterMute(false);
    ad.LoadAd({});
    Seconds(1.5);
    ad.Show();
    ad.Destroy();  // dropped while showing: the game is given back all the same
    Seconds(kFrame);
    EXPECT_FALSE(ui.inputBlocked());
    EXPECT_FALSE(engine::AudioMixer::masterMute());
}

TEST_F(AdNetworkOnFrameTest, TheTapThatClosesTheAdDoesNotReachTheGame) {
    engine::UiSystem ui(&input);
    network.Attach(*rt);
    InterstitialAd ad("unit");
    ad.LoadAd({});
    Seconds(1.5);
    ad.Show();
    Seconds(3.0);
    const engine::PixelRect b = network.Layout().closeButton;
    const engine::Vector2 at(b.x + b.w * 0.5f, b.y + b.h * 0.5f);
    // The press, the release and Escape go out in a single dispatch. The ad is gone after the tap,
    // so without a block that lasts until the next frame, Escape would reach the game.
    input.InjectPointerDown(0, at);
    input.InjectPointerUp(0, at);
    input.InjectKey("Escape", true);  // would pause the game
    input.DispatchQueued();
    EXPECT_EQ(network.FullScreenShowing(), std::nullopt);
    EXPECT_TRUE(ui.inputBlocked()) << "the rest of this dispatch is still the ad's";
    Seconds(kFrame);
    EXPECT_FALSE(ui.inputBlocked());
}

// --- settings ---------------------------------------------------------------------------------

TEST(AdSettings, ModesParseFromTheCommandLineNames) {
    EXPECT_EQ(AdSettings::ParseMode("sim"), AdMode::Sim);
    EXPECT_EQ(AdSettings::ParseMode("off"), AdMode::Off);
    EXPECT_EQ(AdSettings::ParseMode("NoFill"), AdMode::NoFill);
    EXPECT_EQ(AdSettings::ParseMode(""), std::nullopt);
    EXPECT_EQ(AdSettings::ParseMode("no-fill"), std::nullopt);
    for (AdMode m : {AdMode::Sim, AdMode::Off, AdMode::NoFill})
        EXPECT_EQ(AdSettings::ParseMode(AdSettings::ModeName(m)), m);
}

TEST(AdSettings, ValuesOutOfRangeAreReportedAndReplaced) {
    engine::Log::SetQuiet(true);
    AdSettings bad;
    bad.loadDelay = -1.0f;
    bad.fillRate = 1.5f;
    // NaN makes each ordered comparison false, so a range check of the form x < 0 would let it
    // through.
    bad.interstitialCloseDelay = std::numeric_limits<float>::quiet_NaN();
    bad.rewardedDuration = 5.0f;
    bad.bannerHeightFraction = 3.0f;
    engine::LogCapture capture;
    const AdSettings s = bad.Sanitized();
    engine::Log::SetQuiet(false);
    const AdSettings defaults;
    // Four of the five values set are out of range; the rewarded duration is valid and has to be
    // kept as it is.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 4);
    EXPECT_TRUE(capture.Contains("fillRate"));
    EXPECT_EQ(s.loadDelay, defaults.loadDelay);
    EXPECT_EQ(s.fillRate, 1.0f);
    EXPECT_EQ(s.interstitialCloseDelay, defaults.interstitialCloseDelay);
    EXPECT_EQ(s.rewardedDuration, 5.0f);
    EXPECT_EQ(s.bannerHeightFraction, defaults.bannerHeightFraction);
}

}  // namespace
