#pragma once

#include <string>

#include "engine/ads/AdHandle.h"
#include "engine/ads/AdRequest.h"
#include "engine/core/Events.h"

namespace engine {

// A full-screen ad shown between levels. An ad is shown once: after Show it is no longer
// loaded, and the next one needs a new LoadAd.
class InterstitialAd final : public AdHandle {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd() override;

    Action<> onAdLoaded;
    Action<std::string> onAdFailedToLoad;
    // The ad covers the screen.
    Action<> onAdOpening;
    // The player closed it.
    Action<> onAdClosed;

    // Asks for an ad; a load already running or an ad already held make this do nothing.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Shows the loaded ad; nothing when none is loaded or another full-screen ad is showing.
    void Show();
    // Drops the ad this object holds (closing it, with no event, if it shows). The object stays
    // usable: a later LoadAd asks for a new ad, and its listeners stay subscribed.
    void Destroy();

    const std::string& adUnitId() const { return _adUnitId; }

private:
    void Deliver(const Event& event) override;

    std::string _adUnitId;
};

}  // namespace engine
