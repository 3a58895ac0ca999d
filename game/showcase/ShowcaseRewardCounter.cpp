/*
 * Counts rewards paid by the ad manager and shows the total. A press registers a callback if none
 * is pending and then asks for the video; the callback raises the count and redraws the label.
 */
#include "game/showcase/ShowcaseRewardCounter.h"

#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"

namespace game {

void ShowcaseRewardCounter::Start() { Show(); }

void ShowcaseRewardCounter::AskForReward() {
    AdmobManager* ads = AdmobManager::Instance;
    if (!ads) return;
    if (!_waiting) {
        // Set before the video is asked for, so the state is right even if the reward comes during
        // that call. Only the callback clears it, so after an unrewarded video the next press
        // relies on the callback already added.
        _waiting = true;
        ads->rewardBasedVideoRewarded.Add(this, [this] {
            _waiting = false;
            ++_rewards;
            Show();
        });
    }
    ads->ShowAdRewared();
}

void ShowcaseRewardCounter::Show() {
    if (auto* label = _label.Get()) label->SetText(_prefix + std::to_string(_rewards));
}

ENGINE_REGISTER(ShowcaseRewardCounter) {
    t.Field("_label", &ShowcaseRewardCounter::_label)
        .Field("_prefix", &ShowcaseRewardCounter::_prefix)
        .Method("AskForReward", &ShowcaseRewardCounter::AskForReward);
}

}  // namespace game
