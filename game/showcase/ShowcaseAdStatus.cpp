/*
 * Builds a three-line report on the banner, interstitial and rewarded video and keeps a label in
 * step with it. Start subscribes to the load events, whose callbacks record the banner's state and
 * the latest failure of each kind. Describe joins those records with what the ad objects and the
 * simulated network answer at that moment, and LateUpdate writes the result when it differs from
 * the label.
 */
#include "game/showcase/ShowcaseAdStatus.h"

#include <optional>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"

namespace game {
namespace {

// An empty failure text means that no failure is on record, so the load counts as still running. A
// failure "no fill" would read "no fill, retrying".
std::string Waiting(const std::string& failure) {
    return failure.empty() ? "loading..." : failure + ", retrying";
}

}  // namespace

// Each ad object may be absent and is then left unfollowed; its line in Describe falls back to the
// loading text.
void ShowcaseAdStatus::Start() {
    AdmobManager* ads = AdmobManager::Instance;
    if (!ads) return;
    if (ads->bannerView) {
        ads->bannerView->onAdLoaded.Add(this, [this] {
            _bannerLoaded = true;
            _bannerFailure.clear();
        });
        ads->bannerView->onAdFailedToLoad.Add(this, [this](const std::string& why) {
            // A failure also withdraws an earlier success, otherwise the line would go on saying
            // loaded, because Describe looks at this flag before the failure text.
            _bannerLoaded = false;
            _bannerFailure = why;
        });
    }
    if (ads->interstitial) {
        ads->interstitial->onAdLoaded.Add(this, [this] { _interstitialFailure.clear(); });
        ads->interstitial->onAdFailedToLoad.Add(this, [this](const std::string& why) { _interstitialFailure = why; });
    }
    if (ads->rewardBasedVideo) {
        ads->rewardBasedVideo->onAdLoaded.Add(this, [this] { _videoFailure.clear(); });
        ads->rewardBasedVideo->onAdFailedToLoad.Add(this, [this](const std::string& why) { _videoFailure = why; });
    }
}

std::string ShowcaseAdStatus::Describe() const {
    const AdmobManager* ads = AdmobManager::Instance;
    if (!ads) return "No ad manager in this scene";
    const engine::SimulatedAdNetwork* network = engine::SimulatedAdNetwork::Current();
    // Without a network nothing counts as showing, and a loaded banner is reported as hidden.
    const std::optional<engine::AdFormat> showing = network ? network->FullScreenShowing() : std::nullopt;
    const bool interstitialShows = showing.has_value() && showing.value() == engine::AdFormat::Interstitial;
    const bool videoShows = showing.has_value() && showing.value() == engine::AdFormat::RewardedVideo;

    std::string banner = "Banner: ";
    if (_bannerLoaded) banner += network && network->BannerShowing() ? "loaded, showing" : "loaded, hidden";
    else banner += Waiting(_bannerFailure);

    std::string interstitial = "Interstitial: ";
    // Showing is tested before loaded, so an ad on screen reads as showing whatever IsLoaded
    // answers; the failure text matters only when neither holds. The video line follows the same
    // order.
    if (interstitialShows) interstitial += "showing";
    else if (ads->interstitial && ads->interstitial->IsLoaded()) interstitial += "loaded";
    else interstitial += Waiting(_interstitialFailure);

    std::string video = "Rewarded video: ";
    if (videoShows) video += "showing";
    else if (ads->rewardBasedVideo && ads->rewardBasedVideo->IsLoaded()) video += "loaded";
    else video += Waiting(_videoFailure);

    return banner + "\n" + interstitial + "\n" + video;
}

// After the frame's ad events, so the line matches what the frame shows.
void ShowcaseAdStatus::LateUpdate() {
    auto* label = _label.Get();
    if (!label) return;
    std::string text = Describe();
    // Most frames change nothing, so the comparison spares the label a needless SetText.
    if (text != label->text()) label->SetText(std::move(text));
}

ENGINE_REGISTER(ShowcaseAdStatus) { t.Field("_label", &ShowcaseAdStatus::_label); }

}  // namespace game
