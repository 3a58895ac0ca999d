/*
 * Passes an interstitial's calls to the current ad network, which keeps the load state, and raises
 * the object's callbacks when that network delivers an event. Show and a close only queue their
 * events, so listeners hear them at the network's next delivery, not inside the call.
 */
#include "engine/ads/InterstitialAd.h"

#include "engine/ads/SimulatedAdNetwork.h"

namespace engine {

InterstitialAd::InterstitialAd(std::string adUnitId)
    : AdHandle(AdFormat::Interstitial), _adUnitId(std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest&) {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Load(*this, _adUnitId);
}

bool InterstitialAd::IsLoaded() const {
    const SimulatedAdNetwork* network = SimulatedAdNetwork::Current();
    return network && network->IsLoaded(*this);
}

void InterstitialAd::Show() {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Show(*this);
}

void InterstitialAd::Destroy() {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Drop(*this);
}

void InterstitialAd::Deliver(const Event& event) {
    switch (event.kind) {
        case Event::Kind::Loaded: onAdLoaded.Invoke(); break;
        case Event::Kind::FailedToLoad: onAdFailedToLoad.Invoke(event.message); break;
        case Event::Kind::Opening: onAdOpening.Invoke(); break;
        case Event::Kind::Closed: onAdClosed.Invoke(); break;
        // No callback here takes a reward; naming the case keeps the switch complete without a
        // default.
        case Event::Kind::Rewarded: break;
    }
}

}  // namespace engine
