#pragma once

namespace engine {

// A banner's size in output pixels. 0 on a side means "fit the screen": the full width, or the
// adaptive height (a share of the screen's height, see AdSettings::bannerHeightFraction).
struct AdSize {
    int width = 0;
    int height = 0;

    // The screen's full width and the height the network picks for it.
    static constexpr AdSize AdaptiveFullWidth() { return {}; }
    bool operator==(const AdSize&) const = default;
};

}  // namespace engine
