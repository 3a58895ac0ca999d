#pragma once

#include <string>

#include "engine/ads/AdHandle.h"
#include "engine/ads/AdRequest.h"
#include "engine/ads/AdReward.h"
#include "engine/core/Events.h"

namespace engine {

// The rewarded video: one shared object for the whole program, as in mobile SDKs. A video
// watched to the end raises onAdRewarded and then onAdClosed; one closed early raises only
// onAdClosed. Its ad lives in the current network; without one every call does nothing.
class RewardBasedVideoAd final : public AdHandle {
public:
    static RewardBasedVideoAd& Instance();
    ~RewardBasedVideoAd() override;

    Action<> onAdLoaded;
    Action<std::string> onAdFailedToLoad;
    Action<> onAdOpening;
    Action<AdReward> onAdRewarded;
    Action<> onAdClosed;

    // Asks for a video of the given unit; a load already running or a video already held
    // make this do nothing.
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    // Plays the loaded video; nothing when none is loaded or another full-screen ad is showing.
    void Show();

private:
    RewardBasedVideoAd();
    void Deliver(const Event& event) override;
};

}  // namespace engine
