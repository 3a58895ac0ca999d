/*
 * Forwards a banner's calls to the current ad network and turns the events that network delivers
 * back into the banner's own callbacks.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/SimulatedAdNetwork.h"

namespace engine {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : AdHandle(AdFormat::Banner), _adUnitId(std::move(adUnitId)), _size(size), _position(position) {}

BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
    // The network is looked up on each call, so this class keeps no pointer that a replaced
    // network would leave stale.
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Load(*this, _adUnitId);
}

void BannerView::Show() {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Show(*this);
}

void BannerView::Hide() {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Hide(*this);
}

void BannerView::Destroy() {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Drop(*this);
}

void BannerView::Deliver(const Event& event) {
    switch (event.kind) {
        case Event::Kind::Loaded: onAdLoaded.Invoke(); break;
        case Event::Kind::FailedToLoad: onAdFailedToLoad.Invoke(event.message); break;
        // Opening, Rewarded and Closed belong to full-screen ads.
        default: break;
    }
}

}  // namespace engine
