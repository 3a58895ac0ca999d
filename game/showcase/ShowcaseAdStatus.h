#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}

namespace game {

// Writes what the ad manager holds into a label, one line per kind of ad: loading, loaded,
// showing or failed (and so waiting for its retry), and whether the banner is on screen.
class ShowcaseAdStatus : public engine::Behaviour {
    ENGINE_TYPE(ShowcaseAdStatus, engine::Behaviour)
public:
    // The text as it would be shown now.
    std::string Describe() const;

private:
    void Start() override;
    void LateUpdate() override;

    engine::Ref<engine::Text> _label;

    // Banners have no is-loaded query, so their events are followed; the others' failures too,
    // to tell a load that failed from one still running.
    bool _bannerLoaded = false;
    std::string _bannerFailure;
    std::string _interstitialFailure;
    std::string _videoFailure;
};

}  // namespace game
