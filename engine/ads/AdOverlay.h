#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ads/AdFormat.h"
#include "engine/ads/AdLayout.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/TextCache.h"

namespace engine {

class Sprite;
class SpriteTextureCache;

// Draws the house ads through the render backend: the banner strip, and the full-screen cards
// (dimmed screen, card, "Advertisement", countdown, close button). It only draws; what shows
// and where comes from the network and its layout.
class AdOverlay {
public:
    struct View {
        bool banner = false;
        std::optional<AdFormat> fullScreen;
        bool closeShown = false;
        int countdown = 0;  // whole seconds left, shown as a number
    };

    AdOverlay();
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Sprite textures come from the app's renderer when it draws on this backend; otherwise
    // from a cache of our own, which then expects the backend to outlive this overlay.
    void Draw(RenderBackend& backend, const AdLayout& layout, const View& view);

private:
    enum class Art { Banner, Interstitial, Rewarded, Count };

    void DrawBanner(const AdLayout& layout);
    void DrawFullScreen(const AdLayout& layout, const View& view);
    void DrawCloseButton(const PixelRect& rect, const View& view);

    void Fill(const PixelRect& rect, Color color);
    void FillGradient(const PixelRect& rect, Color left, Color right);
    void Disc(float cx, float cy, float radius, Color color);
    void Pill(const PixelRect& rect, Color color);
    void Bar(Vector2 from, Vector2 to, float thickness, Color color);
    void Image(TextureHandle texture, const PixelRect& rect);
    // A line of text fitted into rect (scaled down when too wide), tinted.
    void Label(std::string_view text, const PixelRect& rect, bool bold, Color color, TextAlignH align);
    TextureHandle ArtTexture(Art art, const PixelRect& rect);
    const Sprite* ArtSprite(Art art);

    RenderBackend* _backend = nullptr;
    TextCache _text;
    std::unique_ptr<SpriteTextureCache> _ownSprites;
    RenderBackend* _ownSpritesBackend = nullptr;
    const Sprite* _sprites[static_cast<int>(Art::Count)] = {};
    bool _spriteTried[static_cast<int>(Art::Count)] = {};
    std::vector<Vertex2D> _vertices;  // reused
    std::vector<int> _indices;
};

}  // namespace engine
