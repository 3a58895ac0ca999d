/*
 * Turns a View and an AdLayout into draw calls on a render backend. Draw stores the backend for
 * the length of the call, and the shape, image and text helpers all send their triangles through
 * it, so they work only from inside Draw. Order of calls is the stacking order, later ones on top.
 * Sprites are loaded once and kept, while their textures are looked up for the size at hand; where
 * either is missing, the image is skipped and the rest is still drawn.
 */
#include "engine/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTextureCache.h"

namespace engine {
namespace {

constexpr Color kNavy{0x1d / 255.0f, 0x2b / 255.0f, 0x53 / 255.0f, 1.0f};
constexpr Color kWhite = Color::White();
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.7f};
// The banner art's gradient, carried on past the art's ends on wide screens.
constexpr Color kBannerLeft{0x5a / 255.0f, 0x4f / 255.0f, 0xcf / 255.0f, 1.0f};
constexpr Color kBannerRight{0x2e / 255.0f, 0xc4 / 255.0f, 0xb6 / 255.0f, 1.0f};

// Indexed by the Art enum, so the order here must match Banner, Interstitial, Rewarded.
constexpr const char* kArtPaths[] = {"sprites/ads/banner_bg.svg", "sprites/ads/interstitial_card.svg",
                                     "sprites/ads/rewarded_card.svg"};

// The house ads: the banner and the interstitial sell a gem puzzle, the video a racing game.
constexpr const char* kAdvertisement = "Advertisement";
constexpr const char* kBannerCopy = "Gem Cascade \xE2\x80\x94 match the falling gems!";
constexpr const char* kBannerAction = "PLAY";
constexpr const char* kPuzzleTitle = "Gem Cascade";
constexpr const char* kPuzzleAction = "PLAY FREE";
constexpr const char* kRacingTitle = "Rally Rush";
constexpr const char* kRacingAction = "INSTALL";

float F(int v) { return static_cast<float>(v); }

}  // namespace

// Defaulted here and not in the header, where SpriteTextureCache is only declared: the unique_ptr
// needs the full type to destroy it.
AdOverlay::AdOverlay() = default;
AdOverlay::~AdOverlay() = default;

void AdOverlay::Draw(RenderBackend& backend, const AdLayout& layout, const View& view) {
    _backend = &backend;
    // Only our own cache is advanced here; the app renderer's cache is used without touching its
    // frame count.
    if (_ownSprites) _ownSprites->NextFrame();
    // The banner goes first, so a full-screen ad dims it along with the game.
    if (view.banner) DrawBanner(layout);
    if (view.fullScreen) DrawFullScreen(layout, view);
    _backend = nullptr;
}

void AdOverlay::DrawBanner(const AdLayout& l) {
    // The gradient fills the whole strip and the art covers its middle, so the strip is still
    // painted when the art has no texture.
    FillGradient(l.banner, kBannerLeft, kBannerRight);
    Image(ArtTexture(Art::Banner, l.bannerArt), l.bannerArt);
    // A navy rule on the side that meets the game, so the strip reads as apart from it.
    const int rule = std::max(1, l.banner.h / 30);
    // Read from the position: a strip starting at y 0 counts as a top one and gets its rule on the
    // lower edge.
    const bool atBottom = l.banner.y > 0;
    Fill({l.banner.x, atBottom ? l.banner.y : l.banner.y + l.banner.h - rule, l.banner.w, rule}, kNavy);

    // These rects are in the 1280x100 art's pixels, so the text moves and scales with the art.
    Label(kAdvertisement, l.BannerPart(110, 8, 1050, 34), false, Color(1, 1, 1, 0.85f), TextAlignH::Left);
    Label(kBannerCopy, l.BannerPart(110, 36, 1050, 88), true, kWhite, TextAlignH::Left);
    Label(kBannerAction, l.BannerPart(1086, 30, 1244, 70), true, kNavy, TextAlignH::Center);
}

void AdOverlay::DrawFullScreen(const AdLayout& l, const View& view) {
    // Draw has already checked that fullScreen holds a value.
    const bool rewarded = *view.fullScreen == AdFormat::RewardedVideo;
    Fill({0, 0, l.screenWidth, l.screenHeight}, kDim);

    // The text takes three fifths of the band's height: in a 43 px band it starts 8 px down and is
    // 25 px high.
    const PixelRect labelText{l.label.x, l.label.y + l.label.h / 5, l.label.w, l.label.h * 3 / 5};
    Label(kAdvertisement, labelText, false, kWhite, TextAlignH::Center);

    Image(ArtTexture(rewarded ? Art::Rewarded : Art::Interstitial, l.card), l.card);
    Label(rewarded ? kRacingTitle : kPuzzleTitle, l.CardPart(120, 85, 880, 185), true, kNavy, TextAlignH::Center);
    Label(rewarded ? kRacingAction : kPuzzleAction,
          rewarded ? l.CardPart(330, 861, 670, 921) : l.CardPart(330, 826, 670, 896), true, kWhite,
          TextAlignH::Center);

    // At zero the pill disappears, while the rest of the card stays as it was.
    if (rewarded && view.countdown > 0) {
        const PixelRect pill = l.CardPart(90, 226, 470, 296);
        Pill(pill, Color(kNavy.r, kNavy.g, kNavy.b, 0.8f));
        const std::string text = "Reward in " + std::to_string(view.countdown) + " s";
        // The text is inset by a third of the pill's height at each side. A 30 px high pill leaves
        // 10 px at the ends and gives text 18 px high, 6 px down.
        Label(text, {pill.x + pill.h / 3, pill.y + pill.h / 5, pill.w - 2 * (pill.h / 3), pill.h * 3 / 5}, true, kWhite,
              TextAlignH::Center);
    }
    DrawCloseButton(l.closeButton, view);
}

void AdOverlay::DrawCloseButton(const PixelRect& b, const View& view) {
    const float cx = F(b.x) + F(b.w) * 0.5f, cy = F(b.y) + F(b.h) * 0.5f, r = F(b.w) * 0.5f;
    Disc(cx, cy, r, kWhite);
    // The smaller navy disc leaves a white rim 14% of the radius wide.
    Disc(cx, cy, r * 0.86f, Color(kNavy.r, kNavy.g, kNavy.b, 0.92f));
    if (view.closeShown) {
        // A 57 px button has r 28.5, so the arms reach about 10.8 px each way and are about 5.1 px
        // thick. The 2 px floor keeps the cross visible on a small button.
        const float arm = r * 0.38f, thick = std::max(2.0f, r * 0.18f);
        Bar({cx - arm, cy - arm}, {cx + arm, cy + arm}, thick, kWhite);
        Bar({cx - arm, cy + arm}, {cx + arm, cy - arm}, thick, kWhite);
    } else {
        // The interstitial's countdown to its close button.
        const int inner = static_cast<int>(r * 1.1f);
        Label(std::to_string(view.countdown),
              {static_cast<int>(cx) - inner / 2, static_cast<int>(cy) - inner / 2, inner, inner}, true, kWhite,
              TextAlignH::Center);
    }
}

// --- drawing helpers -----------------------------------------------------------------------------

void AdOverlay::Fill(const PixelRect& rect, Color color) { FillGradient(rect, color, color); }

// The colours sit on the left and right vertices and blend between them; Fill passes the same
// colour twice.
void AdOverlay::FillGradient(const PixelRect& r, Color left, Color right) {
    if (r.w <= 0 || r.h <= 0) return;
    const float x0 = F(r.x), y0 = F(r.y), x1 = F(r.x + r.w), y1 = F(r.y + r.h);
    const Vertex2D v[4] = {{{x0, y0}, left, {0, 0}}, {{x1, y0}, right, {1, 0}},
                           {{x1, y1}, right, {1, 1}}, {{x0, y1}, left, {0, 1}}};
    // Two triangles sharing the diagonal from top left to bottom right.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    _backend->DrawGeometry({}, v, 4, kQuad, 6);
}

void AdOverlay::Disc(float cx, float cy, float radius, Color color) {
    // Written as a negation so that NaN is rejected too.
    if (!(radius > 0.0f)) return;
    constexpr int kSegments = 40;
    _vertices.clear();
    _indices.clear();
    _vertices.push_back({{cx, cy}, color, {0.5f, 0.5f}});
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kSegments;
        _vertices.push_back({{cx + radius * std::cos(a), cy + radius * std::sin(a)}, color, {0.5f, 0.5f}});
        // Vertex 0 is the centre and 1 to 40 the rim. The modulo closes the circle: the last
        // triangle is 0, 40, 1.
        _indices.insert(_indices.end(), {0, 1 + i, 1 + (i + 1) % kSegments});
    }
    _backend->DrawGeometry({}, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
}

void AdOverlay::Pill(const PixelRect& rect, Color color) {
    if (rect.w <= 0 || rect.h <= 0) return;
    // One convex mesh (a fan from the centre), so a translucent pill has no overlapping seams.
    constexpr int kArc = 16;
    // The end arcs have half the shorter side as radius. A 100x20 pill at x 0 gets r 10 and arc
    // centres at x 10 and 90.
    const float r = F(std::min(rect.w, rect.h)) * 0.5f;
    const float cy = F(rect.y) + F(rect.h) * 0.5f;
    const float left = F(rect.x) + r, right = F(rect.x + rect.w) - r;
    _vertices.clear();
    _indices.clear();
    _vertices.push_back({{(left + right) * 0.5f, cy}, color, {0.5f, 0.5f}});
    // With y pointing down, -pi/2 is the top. Both arcs must turn the same way, or the rim would
    // cross itself.
    for (int i = 0; i <= kArc; ++i) {  // right end, top to bottom
        const float a = -1.5707963f + 3.14159265f * static_cast<float>(i) / kArc;
        _vertices.push_back({{right + r * std::cos(a), cy + r * std::sin(a)}, color, {0.5f, 0.5f}});
    }
    for (int i = 0; i <= kArc; ++i) {  // left end, bottom to top
        const float a = 1.5707963f + 3.14159265f * static_cast<float>(i) / kArc;
        _vertices.push_back({{left + r * std::cos(a), cy + r * std::sin(a)}, color, {0.5f, 0.5f}});
    }
    const int rim = static_cast<int>(_vertices.size()) - 1;
    // The rim has 34 points, 17 per arc. Triangle 0, 17, 18 spans the straight bottom edge, and
    // the last one, 0, 34, 1, the top edge.
    for (int i = 0; i < rim; ++i) _indices.insert(_indices.end(), {0, 1 + i, 1 + (i + 1) % rim});
    _backend->DrawGeometry({}, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
}

void AdOverlay::Bar(Vector2 from, Vector2 to, float thickness, Color color) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Equal end points have no direction, and the division below would be by zero.
    if (!(length > 0.0f)) return;
    // The bar's normal, scaled to half the thickness. From (0, 0) to (10, 0) with thickness 4 it
    // is (0, 2), so the corners lie at y 2 and -2.
    const float nx = -dy / length * thickness * 0.5f, ny = dx / length * thickness * 0.5f;
    const Vertex2D v[4] = {{{from.x + nx, from.y + ny}, color, {0, 0}}, {{to.x + nx, to.y + ny}, color, {1, 0}},
                           {{to.x - nx, to.y - ny}, color, {1, 1}}, {{from.x - nx, from.y - ny}, color, {0, 1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    _backend->DrawGeometry({}, v, 4, kQuad, 6);
}

void AdOverlay::Image(TextureHandle texture, const PixelRect& r) {
    // An empty handle is how ArtTexture reports missing art. It has to stop here, since
    // DrawGeometry with an empty handle is how the plain fills are drawn.
    if (!texture || r.w <= 0 || r.h <= 0) return;
    const float x0 = F(r.x), y0 = F(r.y), x1 = F(r.x + r.w), y1 = F(r.y + r.h);
    const Vertex2D v[4] = {{{x0, y0}, kWhite, {0, 0}}, {{x1, y0}, kWhite, {1, 0}},
                           {{x1, y1}, kWhite, {1, 1}}, {{x0, y1}, kWhite, {0, 1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    _backend->DrawGeometry(texture, v, 4, kQuad, 6);
}

void AdOverlay::Label(std::string_view text, const PixelRect& rect, bool bold, Color color, TextAlignH align) {
    if (rect.w <= 0 || rect.h <= 0) return;
    // The run is always requested left-aligned, because the alignment within rect is worked out
    // below.
    const TextureHandle run = _text.Get(*_backend, text, rect.h, bold, 0, TextAlignH::Left);
    if (!run || run.width <= 0 || run.height <= 0) return;
    // Too long for its place: shrink the whole run rather than cut it.
    const float scale = std::min(1.0f, F(rect.w) / F(run.width));
    const float w = F(run.width) * scale, h = F(run.height) * scale;
    float x = F(rect.x);
    if (align == TextAlignH::Center) x += (F(rect.w) - w) * 0.5f;
    if (align == TextAlignH::Right) x += F(rect.w) - w;
    const float y = F(rect.y) + (F(rect.h) - h) * 0.5f;
    const Vertex2D v[4] = {{{x, y}, color, {0, 0}}, {{x + w, y}, color, {1, 0}},
                           {{x + w, y + h}, color, {1, 1}}, {{x, y + h}, color, {0, 1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    _backend->DrawGeometry(run, v, 4, kQuad, 6);
}

const Sprite* AdOverlay::ArtSprite(Art art) {
    const int i = static_cast<int>(art);
    // The attempt is marked only once a Runtime exists, so an earlier draw does not use it up.
    // After that a failed load is not repeated, and its error is logged once and not on every
    // frame.
    if (!_spriteTried[i] && Runtime::HasCurrent()) {
        _spriteTried[i] = true;
        std::string error;
        _sprites[i] = Runtime::Current().assets().Load<Sprite>(kArtPaths[i], error);
        // Without its art the ad still shows: the plain strip or the dimmed screen, and the text.
        if (!_sprites[i]) Log::Error("ads: cannot load " + std::string(kArtPaths[i]) + ": " + error);
    }
    return _sprites[i];
}

TextureHandle AdOverlay::ArtTexture(Art art, const PixelRect& rect) {
    const Sprite* sprite = ArtSprite(art);
    if (!sprite || rect.w <= 0 || rect.h <= 0) return {};
    SpriteTextureCache* cache = nullptr;
    // The renderer's textures are shared only when it draws on this same backend.
    if (Renderer2D* renderer = Renderer2D::Current(); renderer && &renderer->backend() == _backend) {
        cache = &renderer->textures();
    } else {
        // A cache is bound to the backend it was made with, so a change of backend replaces it.
        if (!_ownSprites || _ownSpritesBackend != _backend) {
            _ownSprites = std::make_unique<SpriteTextureCache>(*_backend);
            _ownSpritesBackend = _backend;
        }
        cache = _ownSprites.get();
    }
    // Requested at the on-screen size in pixels, so the texture follows the layout when the screen
    // changes.
    const TextureHandle texture = cache->Get(*sprite, F(rect.w), F(rect.h));
    // A placeholder becomes an empty handle, so Image leaves the gap instead of stretching the
    // placeholder over the ad.
    return cache->IsPlaceholder(texture) ? TextureHandle{} : texture;
}

}  // namespace engine
