/*
 * Drives AdmobManager against a simulated ad network and checks what it requests, what the player
 * sees and who is paid after a rewarded video. A test first installs a network with UseNetwork,
 * then spawns the manager, which sends its load requests while it is being added, and then moves
 * time on with Seconds. Answers and close events are delivered inside a frame, so a press on close
 * takes effect in the manager one frame later. The manager's Instance pointer and the audio mixer
 * are global state, which the fixture resets before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdmobManager.h"
#include "support/TestRuntime.h"

using engine::AdFormat;
using engine::AdMode;
using engine::AdSettings;
using engine::SimulatedAdNetwork;
using game::AdmobManager;

namespace {

constexpr float kFrame = 0.25f;  // exact in binary, so the clocks add up exactly

// The three delays are whole numbers of quarter-second frames: a load takes 6 frames, the close
// button of an interstitial comes after 12, and a rewarded video lasts 20.
AdSettings Settings(AdMode mode = AdMode::Sim, float fillRate = 1.0f) {
    AdSettings s;
    s.mode = mode;
    s.fillRate = fillRate;
    s.loadDelay = 1.5f;
    s.interstitialCloseDelay = 3.0f;
    s.rewardedDuration = 5.0f;
    return s;
}

class AdmobManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Instance is static and can still point at the manager of the previous test. A manager
        // that finds another one registered removes itself, so the pointer has to be cleared
        // before Spawn.
        AdmobManager::Instance = nullptr;
        engine::AudioMixer::ResetToDefaults();
    }
    void TearDown() override {
        // The managers go first, while the network still knows their ads.
        rt.runtime.reset();
        network.reset();
        engine::AudioMixer::ResetToDefaults();
    }

    // Must run before Spawn, or the manager's first loads find no network. Calling it again in one
    // test replaces the network, so a manager tied to the old one has to be gone by the time the
    // next is spawned.
    SimulatedAdNetwork& UseNetwork(AdSettings settings = Settings()) {
        network = std::make_unique<SimulatedAdNetwork>(settings);
        network->Attach(*rt);
        return *network;
    }
    AdmobManager* Spawn(const char* name = "Ads") { return rt.Make(name)->AddComponent<AdmobManager>(); }
    // Turns seconds into a whole number of frames, rounding to the nearest: 1.25 s is 5 frames,
    // and a time that is no multiple of 0.25 would be rounded to one that is.
    void Seconds(double s) { rt.Frames(static_cast<int>(std::lround(s / kFrame)), kFrame); }

    // Picks the requests of one format and keeps their order, so index 0 is the first load and
    // index 1 the first reload or retry. The result is a copy and does not grow with later loads.
    std::vector<SimulatedAdNetwork::LoadRequest> Requests(AdFormat format) const {
        std::vector<SimulatedAdNetwork::LoadRequest> out;
        for (const auto& r : network->loadRequests())
            if (r.format == format) out.push_back(r);
        return out;
    }

    test::TestRuntime rt;
    // Members are destroyed in reverse order of declaration, which would drop the network before
    // the runtime. TearDown therefore resets both by hand, the runtime first.
    std::unique_ptr<SimulatedAdNetwork> network;
};

TEST_F(AdmobManagerTest, StartsByLoadingAllThreeAdsWithThePlaceholderIds) {
    UseNetwork();
    Spawn();
    const auto& r = network->loadRequests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].format, AdFormat::Banner);
    EXPECT_EQ(r[0].adUnitId, "Andoid_ID_Admod_Banner_Video");
    EXPECT_EQ(r[1].format, AdFormat::RewardedVideo);
    EXPECT_EQ(r[1].adUnitId, "Andoid_ID_Admod_Rewarded_Video");
    EXPECT_EQ(r[2].format, AdFormat::Interstitial);
    EXPECT_EQ(r[2].adUnitId, "Andoid_ID_Admod_Interstitial");
    EXPECT_EQ(AdmobManager::Instance->gameIosIDBanner, "IOS_ID_Admod_Banner_Video");
    EXPECT_EQ(AdmobManager::Instance->gameIosIDInterstitial, "IOS_ID_Admod_Interstitial");
    EXPECT_EQ(AdmobManager::Instance->gameIosIDReward, "IOS_ID_Admod_Rewarded_Video");
}

TEST_F(AdmobManagerTest, UnitIdsComeFromTheSceneFile) {
    UseNetwork();
    const engine::Json scene = engine::Json::parse(R"({"objects": [{"name": "Ads", "components": [{
        "type": "AdmobManager",
        "gameAndroidIDBanner": "ca-banner", "gameIosIDBanner": "ios-banner",
        "gameAndroidIDInterstitial": "ca-inter", "gameIosIDInterstitial": "ios-inter",
        "gameAndroidIDReward": "ca-video", "gameIosIDReward": "ios-video"}]}]})");
    ASSERT_TRUE(rt->LoadSceneFromJson(scene, "Menu Game"));
    ASSERT_NE(AdmobManager::Instance, nullptr);
    EXPECT_EQ(Requests(AdFormat::Banner).at(0).adUnitId, "ca-banner");
    EXPECT_EQ(Requests(AdFormat::Interstitial).at(0).adUnitId, "ca-inter");
    EXPECT_EQ(Requests(AdFormat::RewardedVideo).at(0).adUnitId, "ca-video");
    EXPECT_EQ(AdmobManager::Instance->adUnitIdRewardVideo, "ca-video");
    EXPECT_EQ(AdmobManager::Instance->gameIosIDReward, "ios-video");
}

// The menu asks for the banner as it opens, before the first banner has loaded: it shows as soon
// as it loads. Hidden before its load, it stays hidden.
TEST_F(AdmobManagerTest, ABannerAskedForBeforeItsLoadShowsWhenItLoads) {
    for (const bool hiddenAgain : {false, true}) {
        SCOPED_TRACE(hiddenAgain ? "hidden before the load" : "still wanted");
        UseNetwork();
        AdmobManager* ads = Spawn();
        ads->ShowBanner();
        EXPECT_FALSE(network->BannerShowing()) << "nothing loaded yet";
        if (hiddenAgain) ads->HideBanner();
        Seconds(1.5);
        EXPECT_EQ(network->BannerShowing(), !hiddenAgain);
        ads->HideBanner();
        EXPECT_FALSE(network->BannerShowing());
        ads->ShowBanner();
        EXPECT_TRUE(network->BannerShowing());
        // Both passes share one fixture, so the manager and the static pointer are cleared by
        // hand; otherwise the second pass would spawn a manager next to a registered one.
        engine::Object::DestroyImmediate(&ads->gameObject());
        AdmobManager::Instance = nullptr;
    }
}

TEST_F(AdmobManagerTest, AnInterstitialAskedForBeforeItLoadedDoesNothing) {
    UseNetwork();
    engine::UiSystem ui;
    AdmobManager* ads = Spawn();
    Seconds(1.25);
    ads->ShowInterstitialAd();
    EXPECT_EQ(network->FullScreenShowing(), std::nullopt);
    EXPECT_FALSE(ui.inputBlocked()) << "the game goes on at once";
    Seconds(0.25);
    ads->ShowInterstitialAd();
    EXPECT_EQ(network->FullScreenShowing(), AdFormat::Interstitial);
}

TEST_F(AdmobManagerTest, AClosedInterstitialIsLoadedAgainForTheNextShow) {
    UseNetwork();
    AdmobManager* ads = Spawn();
    Seconds(1.5);
    ads->ShowInterstitialAd();
    // PressClose succeeds only after the 3 s countdown. The closed event is then delivered in the
    // following frame, and the manager asks for the next ad in reply to it.
    Seconds(3.0);
    ASSERT_TRUE(network->PressClose());
    Seconds(kFrame);
    const auto requests = Requests(AdFormat::Interstitial);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].adUnitId, "Andoid_ID_Admod_Interstitial");
    Seconds(1.5);
    ads->ShowInterstitialAd();
    EXPECT_EQ(network->FullScreenShowing(), AdFormat::Interstitial);
}

TEST_F(AdmobManagerTest, TwoVideoPressesThenOneCompletedVideoPayBothOnce) {
    UseNetwork();
    AdmobManager* ads = Spawn();
    int shopPaid = 0, characterPaid = 0;
    ads->rewardBasedVideoRewarded.Add([&] { ++shopPaid; });
    ads->ShowAdRewared();  // no video yet: the callback waits
    ads->rewardBasedVideoRewarded.Add([&] { ++characterPaid; });
    ads->ShowAdRewared();
    EXPECT_EQ(network->FullScreenShowing(), std::nullopt);
    Seconds(1.5);
    ads->ShowAdRewared();
    EXPECT_EQ(network->FullScreenShowing(), AdFormat::RewardedVideo);
    Seconds(5.0);
    EXPECT_EQ(shopPaid, 1);
    EXPECT_EQ(characterPaid, 1);
    // The list is emptied by the payment, which is what keeps the next video from paying the same
    // callbacks again.
    EXPECT_TRUE(ads->rewardBasedVideoRewarded.Empty());
    // The next video pays nobody twice.
    Seconds(1.5);
    ads->ShowAdRewared();
    Seconds(5.0);
    EXPECT_EQ(shopPaid, 1);
    EXPECT_EQ(characterPaid, 1);
}

TEST_F(AdmobManagerTest, TheRewardRunsTheCallbacksBeforeTheCloseReloads) {
    UseNetwork();
    AdmobManager* ads = Spawn();
    Seconds(1.5);
    std::vector<size_t> videoLoadsSeenByCallback;
    // Notes how many video loads had been requested when the callback ran. The value 1 means only
    // the first load existed, so the reward came before the reload that follows the close.
    ads->rewardBasedVideoRewarded.Add([&] { videoLoadsSeenByCallback.push_back(Requests(AdFormat::RewardedVideo).size()); });
    ads->ShowAdRewared();
    Seconds(5.0);
    EXPECT_EQ(videoLoadsSeenByCallback, std::vector<size_t>{1}) << "paid before the reload";
    const auto requests = Requests(AdFormat::RewardedVideo);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].adUnitId, ads->adUnitIdRewardVideo);
    // The load takes 1.5 s and the video 5.0 s, so the reload falls at 6.5 s. The exact comparison
    // of doubles holds because each frame adds a quarter second, which binary represents exactly.
    EXPECT_EQ(requests[1].time, 6.5);
}

TEST_F(AdmobManagerTest, ClosingAVideoEarlyPaysNothingAndReloads) {
    UseNetwork();
    AdmobManager* ads = Spawn();
    Seconds(1.5);
    int paid = 0;
    ads->rewardBasedVideoRewarded.Add([&] { ++paid; });
    ads->ShowAdRewared();
    Seconds(2.0);
    ASSERT_TRUE(network->PressClose());
    Seconds(kFrame);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(ads->rewardBasedVideoRewarded.Count(), 1u) << "the callback waits for a video watched to the end";
    EXPECT_EQ(Requests(AdFormat::RewardedVideo).size(), 2u);
    Seconds(1.5);
    ads->ShowAdRewared();
    Seconds(5.0);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdmobManagerTest, ACallbackOfAScreenClosedMeanwhileIsSkipped) {
    UseNetwork();
    AdmobManager* ads = Spawn();
    engine::GameObject* shop = rt.Make("Shop");
    int shopPaid = 0, otherPaid = 0;
    // The object passed first owns the callback. Once that object is destroyed, the callback is
    // left out of the next payment without holding up the ones after it.
    ads->rewardBasedVideoRewarded.Add(shop, [&] { ++shopPaid; });
    ads->rewardBasedVideoRewarded.Add([&] { ++otherPaid; });
    engine::Object::DestroyImmediate(shop);
    Seconds(1.5);
    ads->ShowAdRewared();
    Seconds(5.0);
    EXPECT_EQ(shopPaid, 0);
    EXPECT_EQ(otherPaid, 1);
    EXPECT_TRUE(ads->rewardBasedVideoRewarded.Empty());
}

TEST_F(AdmobManagerTest, ACallbackAddedByACallbackWaitsForTheNextReward) {
    UseNetwork();
    AdmobManager* ads = Spawn();
    int second = 0;
    // The inner callback joins the list while the list is being paid. It must neither run in that
    // same round nor be lost when the round empties the list, hence a count of 1 after the first
    // video.
    ads->rewardBasedVideoRewarded.Add([&] { ads->rewardBasedVideoRewarded.Add([&] { ++second; }); });
    Seconds(1.5);
    ads->ShowAdRewared();
    Seconds(5.0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ads->rewardBasedVideoRewarded.Count(), 1u);
    Seconds(1.5);
    ads->ShowAdRewared();
    Seconds(5.0);
    EXPECT_EQ(second, 1);
}

// The waits between each failed load of one kind and the next try.
std::vector<double> RetryWaits(const std::vector<SimulatedAdNetwork::LoadRequest>& requests, double loadDelay) {
    std::vector<double> waits;
    // A failure arrives loadDelay after its request, so that part is taken off the gap. Requests
    // at 0 s and 3.5 s with a delay of 1.5 s give a wait of 2 s.
    for (size_t i = 1; i < requests.size(); ++i) waits.push_back(requests[i].time - (requests[i - 1].time + loadDelay));
    return waits;
}

TEST_F(AdmobManagerTest, FailedLoadsAreRetriedWithACappedBackoff) {
    UseNetwork(Settings(AdMode::NoFill));
    Spawn();
    engine::Time::SetTimeScale(0.0f);  // paused: the retries run on all the same
    // With 1.5 s per failing load, the requests fall at 0, 3.5, 9, 18.5, 36, 69.5, 131 and 192.5
    // s. The next would come at 254 s, so 250 s gives exactly eight requests and seven waits, two
    // of them at the 60 s cap.
    Seconds(250.0);
    const std::vector<double> expected = {2, 4, 8, 16, 32, 60, 60};
    for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo}) {
        SCOPED_TRACE(engine::AdFormatName(format));
        EXPECT_EQ(RetryWaits(Requests(format), 1.5), expected);
    }
}

TEST_F(AdmobManagerTest, RetriesStopOnceLoadedAndStartOverAfterTheNextFailure) {
    SimulatedAdNetwork& net = UseNetwork(Settings(AdMode::Sim, 0.0f));
    AdmobManager* ads = Spawn();
    // Requests at 0 s and 3.5 s fail at 1.5 s and 5 s. The third is then due 4 s later, at 9 s,
    // which is after the fill rate has been raised.
    Seconds(1.5 + 2 + 1.5);  // two failures
    net.SetFillRate(1.0f);
    Seconds(4 + 1.5);  // the third try loads
    ASSERT_EQ(Requests(AdFormat::Interstitial).size(), 3u);
    Seconds(300.0);
    EXPECT_EQ(Requests(AdFormat::Interstitial).size(), 3u) << "no loads while one is held";

    net.SetFillRate(0.0f);
    const double shownAt = net.clock();
    ads->ShowInterstitialAd();
    Seconds(3.0);
    net.PressClose();
    Seconds(kFrame);  // the closed event comes at the next delivery
    ASSERT_EQ(Requests(AdFormat::Interstitial).size(), 4u);
    EXPECT_EQ(Requests(AdFormat::Interstitial)[3].time, shownAt + 3.0 + kFrame) << "reloaded on close";
    Seconds(1.5 + 2.0);
    const auto requests = Requests(AdFormat::Interstitial);
    ASSERT_EQ(requests.size(), 5u);
    // A load of 1.5 s and the first wait of 2 s. Had the two earlier failures still counted, the
    // wait would be 8 s.
    EXPECT_EQ(requests[4].time - requests[3].time, 1.5 + 2.0) << "the backoff starts over";
}

TEST_F(AdmobManagerTest, WithAdsOffNothingEverLoads) {
    UseNetwork(Settings(AdMode::Off));
    AdmobManager* ads = Spawn();
    Seconds(120.0);
    ads->ShowBanner();
    ads->ShowInterstitialAd();
    ads->ShowAdRewared();
    EXPECT_FALSE(network->BannerShowing());
    EXPECT_EQ(network->FullScreenShowing(), std::nullopt);
    EXPECT_FALSE(ads->interstitial->IsLoaded());
    EXPECT_FALSE(ads->rewardBasedVideo->IsLoaded());
    EXPECT_EQ(network->loadRequests().size(), 3u) << "no answer, so no retry";
}

TEST_F(AdmobManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsAds) {
    UseNetwork();
    AdmobManager* first = Spawn("First");
    Seconds(1.5);
    int paid = 0;
    first->rewardBasedVideoRewarded.Add([&] { ++paid; });

    // The next scene brings its own manager.
    const engine::Json scene = engine::Json::parse(
        R"({"objects": [{"name": "Ads", "components": [{"type": "AdmobManager"}], "children": [{"name": "Child"}]}]})");
    ASSERT_TRUE(rt->LoadSceneFromJson(scene, "Game Endless"));
    Seconds(kFrame);
    EXPECT_EQ(AdmobManager::Instance, first);
    EXPECT_EQ(first->gameObject().scene(), &rt->keptScene());
    EXPECT_TRUE(rt->activeScene().roots().empty()) << "its whole object went at once";
    EXPECT_EQ(network->loadRequests().size(), 3u) << "the second one asked for nothing";

    EXPECT_TRUE(first->interstitial->IsLoaded());
    first->ShowAdRewared();
    Seconds(5.0);
    EXPECT_EQ(paid, 1) << "paid once, by the first manager only";
    Seconds(1.5);
    first->ShowInterstitialAd();
    EXPECT_EQ(network->FullScreenShowing(), AdFormat::Interstitial);
}

TEST_F(AdmobManagerTest, ButtonsAndBoundEventsReachTheOperationsByName) {
    UseNetwork();
    AdmobManager* ads = Spawn();
    Seconds(1.5);
    const engine::TypeInfo* type = engine::Registry::Get().Find("AdmobManager");
    ASSERT_NE(type, nullptr);
    // An ASSERT inside a lambda leaves only the lambda, so an unknown name is reported as a
    // failure and the test goes on. The null stands for no argument, as none of the four
    // operations called here takes one.
    auto call = [&](const char* name) {
        const engine::MethodInfo* method = type->FindMethod(name);
        ASSERT_NE(method, nullptr) << name;
        method->invoke(*ads, nullptr);
    };
    call("ShowBanner");
    EXPECT_TRUE(network->BannerShowing());
    call("HideBanner");
    EXPECT_FALSE(network->BannerShowing());
    call("ShowInterstitialAd");
    EXPECT_EQ(network->FullScreenShowing(), AdFormat::Interstitial);
    Seconds(3.0);
    network->PressClose();
    call("ShowAdRewared");
    EXPECT_EQ(network->FullScreenShowing(), AdFormat::RewardedVideo);
}

TEST_F(AdmobManagerTest, FullScreenAdsHoldTheGamesInputAndSoundUntilClosed) {
    struct Case {
        const char* name;
        AdFormat format;
        double closeAfter;  // seconds; 0: the video closes by itself
    };
    const Case cases[] = {{"interstitial", AdFormat::Interstitial, 3.0},
                          {"video closed early", AdFormat::RewardedVideo, 1.0},
                          {"video watched", AdFormat::RewardedVideo, 0.0}};
    UseNetwork();
    engine::UiSystem ui;
    AdmobManager* ads = Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the first loads finish and, in later cases, the reload set off by the previous
        // close; the third case shows the video that the second one reloaded.
        Seconds(1.5);
        ads->ShowBanner();
        EXPECT_FALSE(ui.inputBlocked()) << "a banner leaves the game alone";
        EXPECT_FALSE(engine::AudioMixer::masterMute());
        if (c.format == AdFormat::Interstitial) ads->ShowInterstitialAd();
        else ads->ShowAdRewared();
        ASSERT_EQ(network->FullScreenShowing(), c.format);
        EXPECT_TRUE(ui.inputBlocked());
        EXPECT_TRUE(engine::AudioMixer::masterMute());
        if (c.closeAfter > 0) {
            Seconds(c.closeAfter);
            EXPECT_TRUE(ui.inputBlocked());
            ASSERT_TRUE(network->PressClose());
            Seconds(kFrame);  // given back at the frame's delivery point
        } else {
            // The reward and the close are delivered in the same frame that reaches 5 s, so no
            // extra frame is needed here.
            Seconds(5.0);
        }
        EXPECT_EQ(network->FullScreenShowing(), std::nullopt);
        EXPECT_FALSE(ui.inputBlocked());
        EXPECT_FALSE(engine::AudioMixer::masterMute());
        ads->HideBanner();
    }
}

}  // namespace
