#pragma once

#include <memory>
#include <string>

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardBasedVideoAd.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Reflection.h"

namespace game {

// The game's one gateway to the ads: lives for the whole run, loads a banner, an interstitial
// and the rewarded video at start, reloads the full-screen ones after each close, and pays
// rewarded videos through rewardBasedVideoRewarded. The game never waits for an ad.
class AdmobManager : public engine::Behaviour {
    ENGINE_TYPE(AdmobManager, engine::Behaviour)
public:
    static inline AdmobManager* Instance = nullptr;

    // The ad unit ids, replaced per scene object; only the Android ones are used.
    std::string gameAndroidIDBanner = "Andoid_ID_Admod_Banner_Video";
    std::string gameIosIDBanner = "IOS_ID_Admod_Banner_Video";
    std::string gameAndroidIDInterstitial = "Andoid_ID_Admod_Interstitial";
    std::string gameIosIDInterstitial = "IOS_ID_Admod_Interstitial";
    std::string gameAndroidIDReward = "Andoid_ID_Admod_Rewarded_Video";
    std::string gameIosIDReward = "IOS_ID_Admod_Rewarded_Video";

    std::unique_ptr<engine::BannerView> bannerView;
    std::unique_ptr<engine::InterstitialAd> interstitial;
    engine::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::string adUnitIdRewardVideo;
    // Callbacks for the next reward; it runs them all, in order, then empties the list. Add
    // them with their screen as owner, so a screen closed meanwhile is skipped.
    engine::Action<> rewardBasedVideoRewarded;

    void ShowBanner();
    void HideBanner();
    // Whether the game last asked for the banner to show (it shows once one is loaded).
    bool bannerWanted() const { return _bannerWanted; }
    // Shows the interstitial if one is loaded; otherwise nothing, and the game goes on.
    void ShowInterstitialAd();
    // Plays the rewarded video if one is loaded; otherwise nothing (the callbacks wait).
    void ShowAdRewared();

    // A failed load is tried again after 2 s, then 4, 8, ... never more than a minute apart.
    static constexpr double kRetryFirstDelay = 2.0;
    static constexpr double kRetryMaxDelay = 60.0;

private:
    // When the next try of one kind of ad is due after failed loads.
    struct LoadRetry {
        int failures = 0;
        bool pending = false;
        double retryAt = 0.0;  // unscaled seconds

        void Failed(double now);
        void Loaded() { *this = {}; }
        bool Due(double now);
    };

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void RequestBanner();
    void RequestRewardBasedVideo();
    void RequestInterstitial();
    void LoadRewardBasedVideo();

    void HandleOnBannerLoaded();
    void HandleOnInterstitialClosed();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();

    LoadRetry _bannerRetry;
    // Between ShowBanner and HideBanner: a banner that loads meanwhile shows at once.
    bool _bannerWanted = false;
    LoadRetry _interstitialRetry;
    LoadRetry _rewardRetry;
    // Our listeners on the shared video object, which outlives us.
    engine::ListenerId _rewardListeners[4] = {};
};

}  // namespace game
