#pragma once

#include "engine/ads/AdPosition.h"
#include "engine/ads/AdSize.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Where the parts of the ads sit on a screen, in output pixels (origin top left, y down). The
// overlay draws from it and the close button is hit-tested against the same rects, so what
// the player sees is what the pointer hits.
struct AdLayout {
    // The art's own sizes (px of the SVG files), the frames the part rects below map from.
    static constexpr int kBannerArtWidth = 1280;
    static constexpr int kBannerArtHeight = 100;
    static constexpr int kCardArtSize = 1000;

    int screenWidth = 0;
    int screenHeight = 0;

    PixelRect banner;     // the strip
    PixelRect bannerArt;  // banner_bg inside the strip, its aspect kept, centred

    PixelRect card;         // the full-screen card (square), centred
    PixelRect label;        // the band above the card where "Advertisement" is written
    PixelRect closeButton;  // drawn and hit here

    // The screen's size, the banner's requested size and place, and the adaptive height share.
    static AdLayout For(int width, int height, AdSize bannerSize, AdPosition bannerPosition,
                        float bannerHeightFraction);

    // A rect given in the banner art's or the card art's pixels, placed on the screen.
    PixelRect BannerPart(float x0, float y0, float x1, float y1) const;
    PixelRect CardPart(float x0, float y0, float x1, float y1) const;

    static bool Contains(const PixelRect& rect, float x, float y) {
        return x >= static_cast<float>(rect.x) && x < static_cast<float>(rect.x + rect.w) &&
               y >= static_cast<float>(rect.y) && y < static_cast<float>(rect.y + rect.h);
    }
};

}  // namespace engine
