// One frame of 2,000 turned, tinted sprites and 200 plain UI quads into a 1280 x 720 software
// frame: through Renderer2D (Render/Ours) and through a bare SDL_RenderGeometry loop over the
// same textures and quads (Render/RawSDL).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTextureCache.h"

namespace {

using engine::Color;
using engine::Vector2;

// Draws one fixed layout of sprites and quads in two ways, through the engine's renderer and
// through direct SDL calls, so that the difference is the engine's own overhead. The layout,
// artwork and quad indices are shared, and both ways prepare their textures before the timed loop.
// The direct version works out by hand what the camera and transforms do in the other, using the
// same view size and sprite scale. A change to how one side places, scales or blends has to be
// carried over to the other for the figures to stay comparable.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 2000;
constexpr int kQuads = 200;
// Half the height of the view in world units: 10 units over 720 pixels make 72 pixels per unit.
constexpr float kOrthographicSize = 5.0f;
constexpr float kSpriteScale = 0.8f;  // 64 px art at 0.8: about 37 px on screen

// The position in this array is the sprite's kind, which also indexes the sprites, textures and
// half sizes built from it.
const char* const kSvgs[] = {
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
    "<circle cx='32' cy='32' r='28' fill='#ffd34e' stroke='#1d2b53' stroke-width='4'/></svg>",
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
    "<rect x='4' y='4' width='56' height='56' rx='6' fill='#d9a060' stroke='#1d2b53' stroke-width='3'/></svg>",
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
    "<polygon points='32,2 40,24 62,24 44,38 50,60 32,46 14,60 20,38 2,24 24,24' fill='#ffffff'/></svg>",
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
    "<path d='M8 56L32 6L56 56Z' fill='#7fd6ff' stroke='#1d2b53' stroke-width='4'/></svg>",
};
constexpr int kKinds = static_cast<int>(sizeof(kSvgs) / sizeof(kSvgs[0]));

// The same placements for both runs, from a fixed seed.
struct Placement {
    // In world units, with y pointing up, unlike the UI quads, which are in pixels from the top
    // left with y pointing down.
    Vector2 position;
    // In degrees, turning anticlockwise.
    float rotation;
    Color tint;
    int kind;
};
struct UiQuad {
    float x, y, w, h;
    Color color;
};

// A small generator of its own gives the same sequence with every standard library, which the
// distributions in <random> don't promise.
class Lcg {
public:
    float Next() {
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 24 bits, because the low bits of such a generator repeat quickly. A float
        // holds 24 bits exactly, so the result runs from 0 to just under 1 and doesn't round up to
        // 1.
        return static_cast<float>(_state >> 40) / static_cast<float>(1ull << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    // The fixed start value decides every placement; another one gives a different picture, with
    // times that don't compare with earlier ones.
    std::uint64_t _state = 12345;
};

struct Layout {
    std::vector<Placement> sprites;
    std::vector<UiQuad> quads;
};

// Built on the first call and shared from then on. Both benchmarks call it before their timed
// loop, so the building is not measured.
const Layout& TheLayout() {
    static const Layout layout = [] {
        Layout l;
        Lcg random;
        // The float has to come first: 1280 / 720 in whole numbers would be 1. The result is about
        // 8.4 by 4.5. The 0.5 margin is more than half a sprite's diagonal, about 0.36, so sprites
        // lie fully in view at any angle.
        const float halfWidth = kOrthographicSize * kWidth / kHeight - 0.5f, halfHeight = kOrthographicSize - 0.5f;
        // The random calls sit inside braces, where C++ evaluates them from left to right. As
        // plain function arguments their order would be up to the compiler, and so would the
        // layout.
        for (int i = 0; i < kSprites; ++i)
            l.sprites.push_back({{random.Range(-halfWidth, halfWidth), random.Range(-halfHeight, halfHeight)},
                                 random.Range(0.0f, 360.0f),
                                 {random.Range(0.5f, 1), random.Range(0.5f, 1), random.Range(0.5f, 1), random.Range(0.6f, 1)},
                                 static_cast<int>(random.Next() * kKinds) % kKinds});
        for (int i = 0; i < kQuads; ++i)
            l.quads.push_back({random.Range(0, kWidth - 60), random.Range(0, kHeight - 30), 60, 30,
                               {random.Range(0, 1), random.Range(0, 1), random.Range(0, 1), 0.8f}});
        return l;
    }();
    return layout;
}

std::vector<std::unique_ptr<engine::Sprite>> MakeSprites() {
    std::vector<std::unique_ptr<engine::Sprite>> sprites;
    for (const char* svg : kSvgs) {
        std::string error;
        sprites.push_back(engine::Sprite::FromSvg(svg, error));
        if (!sprites.back()) engine::Log::Error("bench sprite: " + error);
    }
    return sprites;
}

// The quad of a UI element, as the UI module hands it over.
void QuadVertices(const UiQuad& q, engine::Vertex2D (&out)[4]) {
    out[0] = {{q.x, q.y}, q.color, {0, 0}};
    out[1] = {{q.x + q.w, q.y}, q.color, {1, 0}};
    out[2] = {{q.x + q.w, q.y + q.h}, q.color, {1, 1}};
    out[3] = {{q.x, q.y + q.h}, q.color, {0, 1}};
}
// Two triangles sharing the diagonal from corner 0 to corner 2.
const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void RenderOurs(benchmark::State& state) {
    std::string error;
    auto backend = engine::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::RuntimeSettings settings;
    settings.project = engine::Project::Default();
    // No asset files are needed, since the sprites are made from the strings above.
    settings.assetRoot = ".";
    engine::Runtime runtime(std::move(settings));
    engine::Renderer2D renderer(*backend);
    const auto sprites = MakeSprites();

    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    // Set back along z, so that the sprites at z = 0 are in front of it.
    cameraObject->transform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = kOrthographicSize;
    for (const Placement& p : TheLayout().sprites) {
        engine::GameObject* go = engine::GameObject::Create("Sprite");
        go->transform().SetPosition({p.position.x, p.position.y, 0});
        go->transform().SetRotation(p.rotation);
        go->transform().SetLocalScale({kSpriteScale, kSpriteScale});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        // A bare pointer is handed over; the vector above keeps the sprite alive through the timed
        // loop.
        r->SetSprite(sprites[static_cast<size_t>(p.kind)].get());
        r->SetColor(p.tint);
    }
    renderer.AddOverlay([](engine::RenderBackend& b) {
        engine::Vertex2D v[4];
        for (const UiQuad& q : TheLayout().quads) {
            QuadVertices(q, v);
            // The empty texture means plain colour. Each quad is its own call, as in the direct
            // version.
            b.DrawGeometry({}, v, 4, kQuadIndices, 6);
        }
    });

    renderer.Render();  // rasterise the sprites once, outside the timing
    for (auto _ : state) renderer.Render();
    state.counters["drawn"] = renderer.lastFrame().drawn;
    state.counters["calls"] = backend->drawCalls;
    state.counters["textures"] = renderer.textures().textureCount();
}

void RenderRawSdl(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        // The error text is handed over first, since freeing the surface could change what SDL
        // reports.
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    // Covers the quads, which have no texture and so take the renderer's blend mode. Textures
    // carry their own, set below.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    // The very textures Renderer2D uses: each sprite rasterised at the step it picks on screen.
    const auto sprites = MakeSprites();
    const float pixelsPerUnit = kHeight / (2.0f * kOrthographicSize);
    std::vector<SDL_Texture*> textures;
    std::vector<Vector2> halfSizes;
    std::vector<std::uint8_t> pixels;
    for (const auto& sprite : sprites) {
        // The size after scaling, in world units; times 72 it gives the size on screen, from which
        // the raster step is picked.
        const Vector2 size = sprite->size() * kSpriteScale;
        const int step =
            engine::SpriteTextureCache::StepFor(*sprite, size.x * pixelsPerUnit, size.y * pixelsPerUnit);
        int w = 0, h = 0, outW = 0, outH = 0;
        engine::SpriteTextureCache::RasterSize(*sprite, step, w, h);
        std::string error;
        sprite->Rasterize(w, h, pixels, outW, outH, error);
        SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, outW, outH);
        // The row length is in bytes, 4 per pixel, and uses the size the rasteriser reports back,
        // not the one asked for.
        SDL_UpdateTexture(t, nullptr, pixels.data(), outW * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
        halfSizes.push_back(size * 0.5f);
    }
    // SDL vertices take whole bytes, so channels are rounded: 0.8 becomes 204.
    const auto toColor = [](const Color& c) {
        return SDL_Color{static_cast<Uint8>(std::lround(c.r * 255)), static_cast<Uint8>(std::lround(c.g * 255)),
                         static_cast<Uint8>(std::lround(c.b * 255)), static_cast<Uint8>(std::lround(c.a * 255))};
    };
    const Layout& layout = TheLayout();
    const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // Paired with the corners by index. The corners start at the bottom left with y up, while
    // texture rows run downwards, so the bottom has v = 1.
    const SDL_FPoint uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 49, 77, 121, 255);
        // Without clearing, the translucent sprites would pile up on the previous frame.
        SDL_RenderClear(sdl);
        for (const Placement& p : layout.sprites) {
            const float r = p.rotation * engine::Mathf::Deg2Rad;
            const float cs = std::cos(r), sn = std::sin(r);
            const Vector2 half = halfSizes[static_cast<size_t>(p.kind)];
            const SDL_Color color = toColor(p.tint);
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                const float lx = corners[i].x * half.x, ly = corners[i].y * half.y;
                // Turns the scaled corner about the sprite's centre, then moves it to its place in
                // the world.
                const float wx = p.position.x + cs * lx - sn * ly, wy = p.position.y + sn * lx + cs * ly;
                // The world's origin lands in the middle of the frame, and y is flipped: (1, 1)
                // goes to (640 + 72, 360 - 72) = (712, 288).
                v[i] = {{kWidth * 0.5f + wx * pixelsPerUnit, kHeight * 0.5f - wy * pixelsPerUnit}, color, uvs[i]};
            }
            SDL_RenderGeometry(sdl, textures[static_cast<size_t>(p.kind)], v, 4, kQuadIndices, 6);
        }
        for (const UiQuad& q : layout.quads) {
            const SDL_Color color = toColor(q.color);
            const SDL_Vertex v[4] = {{{q.x, q.y}, color, {0, 0}},
                                     {{q.x + q.w, q.y}, color, {1, 0}},
                                     {{q.x + q.w, q.y + q.h}, color, {1, 1}},
                                     {{q.x, q.y + q.h}, color, {0, 1}}};
            SDL_RenderGeometry(sdl, nullptr, v, 4, kQuadIndices, 6);
        }
        // SDL may queue draw calls; presenting flushes them, so their cost falls within the timed
        // iteration.
        SDL_RenderPresent(sdl);
    }
    // Textures belong to the renderer, and the renderer draws into the surface, so they are
    // released in that order.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// The initialiser runs before main and registers both benchmarks as a side effect. The variable
// exists only for that, hence the attribute.
[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("Render/Ours", RenderOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Render/RawSDL", RenderRawSdl)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
