#include "game/ads/AdmobManager.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/AdRequest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {
namespace {

// Every load goes out with a new, empty request: no targeting, keywords or test devices.
engine::AdRequest CreateRequest() { return engine::AdRequest{}; }

}  // namespace

void AdmobManager::LoadRetry::Failed(double now) {
    ++failures;
    const double delay = kRetryFirstDelay * std::pow(2.0, std::min(failures - 1, 16));
    pending = true;
    retryAt = now + std::min(delay, kRetryMaxDelay);
}

bool AdmobManager::LoadRetry::Due(double now) {
    if (!pending || now < retryAt) return false;
    pending = false;
    return true;
}

void AdmobManager::Awake() {
    if (Instance && Instance != this) {
        // A later scene brought its own copy: the first one keeps the ads.
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(&gameObject());
    RequestBanner();
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void AdmobManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (rewardBasedVideo) {
        rewardBasedVideo->onAdRewarded.Remove(_rewardListeners[0]);
        rewardBasedVideo->onAdClosed.Remove(_rewardListeners[1]);
        rewardBasedVideo->onAdLoaded.Remove(_rewardListeners[2]);
        rewardBasedVideo->onAdFailedToLoad.Remove(_rewardListeners[3]);
        rewardBasedVideo = nullptr;
    }
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
}

// The retries are checked after the frame's ad events have been delivered, so a retry counts its
// wait from the failure itself, on the unscaled clock (ads load while the game is paused).
void AdmobManager::LateUpdate() {
    const double now = engine::Time::unscaledTime();
    if (_bannerRetry.Due(now) && bannerView) bannerView->LoadAd(CreateRequest());
    if (_rewardRetry.Due(now)) LoadRewardBasedVideo();
    if (_interstitialRetry.Due(now) && interstitial) interstitial->LoadAd(CreateRequest());
}

// --- set-up -----------------------------------------------------------------------------------------

void AdmobManager::RequestBanner() {
    bannerView = std::make_unique<engine::BannerView>(gameAndroidIDBanner, engine::AdSize::AdaptiveFullWidth(),
                                                      engine::AdPosition::Bottom);
    bannerView->onAdLoaded.Add(this, [this] { HandleOnBannerLoaded(); });
    bannerView->onAdFailedToLoad.Add(this, [this](const std::string&) { _bannerRetry.Failed(engine::Time::unscaledTime()); });
    bannerView->LoadAd(CreateRequest());
    bannerView->Hide();
}

void AdmobManager::RequestRewardBasedVideo() {
    adUnitIdRewardVideo = gameAndroidIDReward;
    rewardBasedVideo = &engine::RewardBasedVideoAd::Instance();
    _rewardListeners[0] = rewardBasedVideo->onAdRewarded.Add(this, [this](const engine::AdReward&) {
        HandleRewardBasedVideoRewarded();
    });
    _rewardListeners[1] = rewardBasedVideo->onAdClosed.Add(this, [this] { HandleRewardBasedVideoClosed(); });
    _rewardListeners[2] = rewardBasedVideo->onAdLoaded.Add(this, [this] { _rewardRetry.Loaded(); });
    _rewardListeners[3] = rewardBasedVideo->onAdFailedToLoad.Add(this, [this](const std::string&) {
        _rewardRetry.Failed(engine::Time::unscaledTime());
    });
    LoadRewardBasedVideo();
}

void AdmobManager::LoadRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->LoadAd(CreateRequest(), adUnitIdRewardVideo);
}

void AdmobManager::RequestInterstitial() {
    interstitial = std::make_unique<engine::InterstitialAd>(gameAndroidIDInterstitial);
    interstitial->onAdClosed.Add(this, [this] { HandleOnInterstitialClosed(); });
    interstitial->onAdLoaded.Add(this, [this] { _interstitialRetry.Loaded(); });
    interstitial->onAdFailedToLoad.Add(this, [this](const std::string&) {
        _interstitialRetry.Failed(engine::Time::unscaledTime());
    });
    interstitial->LoadAd(CreateRequest());
}

// --- SDK events (main thread, at the network's delivery point) ------------------------------------------

void AdmobManager::HandleOnBannerLoaded() {
    _bannerRetry.Loaded();
    // A screen that asked for the banner before it had loaded (the menu's first showing) gets it now.
    if (!bannerView) return;
    if (_bannerWanted) bannerView->Show();
    else bannerView->Hide();
}

void AdmobManager::HandleOnInterstitialClosed() {
    interstitial->Destroy();
    interstitial->LoadAd(CreateRequest());
}

void AdmobManager::HandleRewardBasedVideoRewarded() {
    if (rewardBasedVideoRewarded.Empty()) return;
    // The list is emptied before the callbacks run, so one added by a callback waits for the
    // next reward instead of being dropped with the others.
    engine::Action<> callbacks = rewardBasedVideoRewarded;
    rewardBasedVideoRewarded.Clear();
    callbacks.Invoke();
}

void AdmobManager::HandleRewardBasedVideoClosed() { LoadRewardBasedVideo(); }

// --- operations ----------------------------------------------------------------------------------------------

void AdmobManager::ShowBanner() {
    _bannerWanted = true;
    if (bannerView) bannerView->Show();
}

void AdmobManager::HideBanner() {
    _bannerWanted = false;
    if (bannerView) bannerView->Hide();
}

void AdmobManager::ShowInterstitialAd() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdmobManager::ShowAdRewared() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
}

ENGINE_REGISTER(AdmobManager) {
    t.Field("gameAndroidIDBanner", &AdmobManager::gameAndroidIDBanner)
        .Field("gameIosIDBanner", &AdmobManager::gameIosIDBanner)
        .Field("gameAndroidIDInterstitial", &AdmobManager::gameAndroidIDInterstitial)
        .Field("gameIosIDInterstitial", &AdmobManager::gameIosIDInterstitial)
        .Field("gameAndroidIDReward", &AdmobManager::gameAndroidIDReward)
        .Field("gameIosIDReward", &AdmobManager::gameIosIDReward)
        .Method("ShowBanner", &AdmobManager::ShowBanner)
        .Method("HideBanner", &AdmobManager::HideBanner)
        .Method("ShowInterstitialAd", &AdmobManager::ShowInterstitialAd)
        .Method("ShowAdRewared", &AdmobManager::ShowAdRewared);
}

}  // namespace game
