/*
 * Works out the ad rectangles for one screen size. For computes them in order, since later ones
 * build on earlier ones: strip, then the art inside it, then card, label and close button.
 * BannerPart and CardPart then map art coordinates onto the finished rects.
 */
#include "engine/ads/AdLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

int Round(float v) { return static_cast<int>(std::lround(v)); }

// Rounds both edges and subtracts, rather than rounding the width, so parts that share an edge in
// the art share it on screen. On a 500 px card at x 0, art x 330 to 670 becomes 165 to 335, 170
// wide.
PixelRect Part(const PixelRect& frame, float artWidth, float artHeight, float x0, float y0, float x1, float y1) {
    const float sx = static_cast<float>(frame.w) / artWidth;
    const float sy = static_cast<float>(frame.h) / artHeight;
    const int left = frame.x + Round(x0 * sx), top = frame.y + Round(y0 * sy);
    return {left, top, frame.x + Round(x1 * sx) - left, frame.y + Round(y1 * sy) - top};
}

}  // namespace

AdLayout AdLayout::For(int width, int height, AdSize bannerSize, AdPosition bannerPosition,
                       float bannerHeightFraction) {
    AdLayout l;
    // At least one pixel each way, which also keeps the bounds of the clamp below in order.
    l.screenWidth = std::max(width, 1);
    l.screenHeight = std::max(height, 1);
    const float w = static_cast<float>(l.screenWidth), h = static_cast<float>(l.screenHeight);

    const int stripW = bannerSize.width > 0 ? std::min(bannerSize.width, l.screenWidth) : l.screenWidth;
    const int stripH = std::clamp(bannerSize.height > 0 ? bannerSize.height : Round(h * bannerHeightFraction), 1,
                                  l.screenHeight);
    l.banner = {(l.screenWidth - stripW) / 2, bannerPosition == AdPosition::Top ? 0 : l.screenHeight - stripH,
                stripW, stripH};
    // The art keeps its aspect: as tall as the strip, or as wide when the screen is narrow.
    const float artAspect = static_cast<float>(kBannerArtWidth) / static_cast<float>(kBannerArtHeight);
    // A 640x100 strip would need art 1280 wide, so the art becomes 640x50 and sits 25 px down.
    float artW = static_cast<float>(stripH) * artAspect, artH = static_cast<float>(stripH);
    if (artW > static_cast<float>(stripW)) {
        artW = static_cast<float>(stripW);
        artH = artW / artAspect;
    }
    l.bannerArt = {l.banner.x + Round((static_cast<float>(stripW) - artW) * 0.5f),
                   l.banner.y + Round((static_cast<float>(stripH) - artH) * 0.5f), Round(artW), Round(artH)};

    // The card leaves a band above it for the "Advertisement" label and a margin at the sides.
    const float band = std::max(20.0f, std::min(w, h) * 0.06f);
    // On 1280x720 the band is 43.2 and the side 633.6, giving a 634 px card at (323, 43) with a 43
    // px label above it.
    const float side = std::max(1.0f, std::min(w * 0.94f, h - 2.0f * band));
    l.card = {Round((w - side) * 0.5f), Round((h - side) * 0.5f), Round(side), Round(side)};
    l.label = {l.card.x, std::max(0, l.card.y - Round(band)), l.card.w, std::min(Round(band), l.card.y)};
    // With no row free above the card, as on a screen one pixel high, the label goes over the
    // card's top.
    if (l.label.h < 1) l.label = {l.card.x, l.card.y, l.card.w, Round(band)};

    // Never smaller than a fingertip, whatever the screen.
    const float button = std::max(44.0f, side * 0.09f);
    // The centre is inset from the card's top right corner by 5.5% of the side. Once the side is
    // under 400 px, the 44 px minimum makes the button overhang that corner.
    const float centreX = static_cast<float>(l.card.x + l.card.w) - side * 0.055f;
    const float centreY = static_cast<float>(l.card.y) + side * 0.055f;
    l.closeButton = {Round(centreX - button * 0.5f), Round(centreY - button * 0.5f), Round(button), Round(button)};
    return l;
}

PixelRect AdLayout::BannerPart(float x0, float y0, float x1, float y1) const {
    return Part(bannerArt, kBannerArtWidth, kBannerArtHeight, x0, y0, x1, y1);
}

PixelRect AdLayout::CardPart(float x0, float y0, float x1, float y1) const {
    return Part(card, kCardArtSize, kCardArtSize, x0, y0, x1, y1);
}

}  // namespace engine
