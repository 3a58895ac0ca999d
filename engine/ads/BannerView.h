#pragma once

#include <string>

#include "engine/ads/AdHandle.h"
#include "engine/ads/AdPosition.h"
#include "engine/ads/AdRequest.h"
#include "engine/ads/AdSize.h"
#include "engine/core/Events.h"

namespace engine {

// A banner ad. Like a mobile SDK's, it is shown by default: once a load completes it appears
// unless Hide was called, and it stays until hidden or destroyed. Without a network every
// call does nothing.
class BannerView final : public AdHandle {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView() override;

    // A load brought an ad.
    Action<> onAdLoaded;
    // A load failed; the argument says why ("no fill", "no ad unit id").
    Action<std::string> onAdFailedToLoad;

    // Asks for an ad; a load already running or an ad already held make this do nothing.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Takes the banner off the screen and drops its ad; LoadAd starts again from nothing.
    void Destroy();

    const std::string& adUnitId() const { return _adUnitId; }
    AdSize size() const { return _size; }
    AdPosition position() const { return _position; }

private:
    void Deliver(const Event& event) override;

    std::string _adUnitId;
    AdSize _size;
    AdPosition _position;
};

}  // namespace engine
