/*
 * Repairs settings before the network uses them and converts ad modes to and from their text
 * names. Sanitized works on a copy and measures it against a default-constructed AdSettings, so
 * the caller's object stays as it was.
 */
#include "engine/ads/AdSettings.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Keeps `value` when it is a number in [min, max]; otherwise logs and takes `fallback`.
void Check(float& value, float min, float max, float fallback, const char* name) {
    // NaN and infinity fail isfinite and so take the fallback; both bounds are inclusive, so a
    // delay of 0 stays.
    if (std::isfinite(value) && value >= min && value <= max) return;
    Log::Error(std::string("ads: setting ") + name + " = " + std::to_string(value) + " is not in " +
               std::to_string(min) + ".." + std::to_string(max) + "; using " + std::to_string(fallback));
    value = fallback;
}

}  // namespace

AdSettings AdSettings::Sanitized() const {
    const AdSettings defaults;
    AdSettings s = *this;
    // A day is far beyond any sensible wait; larger values are typos.
    constexpr float kLongest = 86400.0f;
    Check(s.loadDelay, 0.0f, kLongest, defaults.loadDelay, "loadDelay");
    // Too large or too small goes to the nearest end instead of the default: 1.7 becomes 1 and
    // -0.2 becomes 0. NaN fails both comparisons and gets the default 0.9.
    Check(s.fillRate, 0.0f, 1.0f, s.fillRate > 1.0f ? 1.0f : (s.fillRate < 0.0f ? 0.0f : defaults.fillRate), "fillRate");
    Check(s.interstitialCloseDelay, 0.0f, kLongest, defaults.interstitialCloseDelay, "interstitialCloseDelay");
    Check(s.rewardedDuration, 0.0f, kLongest, defaults.rewardedDuration, "rewardedDuration");
    Check(s.bannerHeightFraction, 0.01f, 0.5f, defaults.bannerHeightFraction, "bannerHeightFraction");
    if (s.mode != AdMode::Sim && s.mode != AdMode::Off && s.mode != AdMode::NoFill) {
        Log::Error("ads: unknown mode " + std::to_string(static_cast<int>(s.mode)) + "; using sim");
        s.mode = AdMode::Sim;
    }
    return s;
}

std::optional<AdMode> AdSettings::ParseMode(std::string_view name) {
    std::string lower;
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "sim") return AdMode::Sim;
    if (lower == "off") return AdMode::Off;
    if (lower == "nofill") return AdMode::NoFill;
    return std::nullopt;
}

const char* AdSettings::ModeName(AdMode mode) {
    switch (mode) {
        case AdMode::Sim: return "sim";
        case AdMode::Off: return "off";
        case AdMode::NoFill: return "nofill";
    }
    return "sim";
}

}  // namespace engine
