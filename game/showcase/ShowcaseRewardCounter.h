#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}

namespace game {

// Pays rewarded videos into a visible counter. Like the game's own reward buttons, it adds its
// callback to the ad manager's reward list right before asking for the video, once per wait:
// pressing again while a reward is pending asks for the video but does not pay twice.
class ShowcaseRewardCounter : public engine::Behaviour {
    ENGINE_TYPE(ShowcaseRewardCounter, engine::Behaviour)
public:
    // The button calls this.
    void AskForReward();

    int rewards() const { return _rewards; }
    bool waiting() const { return _waiting; }

private:
    void Start() override;
    void Show();

    engine::Ref<engine::Text> _label;
    std::string _prefix = "Rewards: ";

    int _rewards = 0;
    bool _waiting = false;
};

}  // namespace game
