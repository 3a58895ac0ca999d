/*
 * Forwards the shared rewarded video's calls to the current network and raises its callbacks from
 * the events that network delivers.
 */
#include "engine/ads/RewardBasedVideoAd.h"

#include "engine/ads/SimulatedAdNetwork.h"

namespace engine {

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    // Built on the first call and kept until program exit, so its listeners can outlast any one
    // network.
    static RewardBasedVideoAd instance;
    return instance;
}

RewardBasedVideoAd::RewardBasedVideoAd() : AdHandle(AdFormat::RewardedVideo) {}

RewardBasedVideoAd::~RewardBasedVideoAd() = default;

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    // The unit id comes with each load because this object stores none; the network keeps it in
    // the slot.
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Load(*this, adUnitId);
}

bool RewardBasedVideoAd::IsLoaded() const {
    const SimulatedAdNetwork* network = SimulatedAdNetwork::Current();
    return network && network->IsLoaded(*this);
}

void RewardBasedVideoAd::Show() {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Show(*this);
}

void RewardBasedVideoAd::Deliver(const Event& event) {
    switch (event.kind) {
        case Event::Kind::Loaded: onAdLoaded.Invoke(); break;
        case Event::Kind::FailedToLoad: onAdFailedToLoad.Invoke(event.message); break;
        case Event::Kind::Opening: onAdOpening.Invoke(); break;
        case Event::Kind::Rewarded: onAdRewarded.Invoke(event.reward); break;
        case Event::Kind::Closed: onAdClosed.Invoke(); break;
    }
}

}  // namespace engine
