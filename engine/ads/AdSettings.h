#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// How the simulated network answers loads.
enum class AdMode {
    Sim,     // loads complete after the delay; each fills with the fill rate
    Off,     // nothing ever loads: no event, is-loaded stays false
    NoFill,  // every load fails after the delay (a failed-to-load event)
};

// The simulated network's settings (`--ads sim|off|nofill` picks the mode). Times are seconds of
// unscaled frame time, so ads run on while the game is paused.
struct AdSettings {
    AdMode mode = AdMode::Sim;
    // From a load request to its loaded or failed event.
    float loadDelay = 1.5f;
    // Chance (0..1) that a load in Sim mode brings an ad; the rest fail with "no fill".
    float fillRate = 0.9f;
    // How long an interstitial shows its countdown before the close button appears.
    float interstitialCloseDelay = 3.0f;
    // How long a rewarded video plays before it pays and closes by itself.
    float rewardedDuration = 5.0f;
    // Height of an adaptive banner as a share of the screen's height.
    float bannerHeightFraction = 0.08f;
    // The network's own random source (fills), apart from the game's, so runs repeat.
    std::uint64_t seed = 1;

    // A copy with every value in range; each value that was not is named in one log error.
    AdSettings Sanitized() const;

    // "sim", "off", "nofill" (any case); nullopt for anything else.
    static std::optional<AdMode> ParseMode(std::string_view name);
    static const char* ModeName(AdMode mode);
};

}  // namespace engine
