/*
 * Turns the engine's draw calls into SDL renderer calls, on a window or on a memory surface the
 * backend owns. A factory makes the SDL objects and hands them to the private constructor, and
 * from then on the destructor is responsible for them. Images become SDL textures in a slot table,
 * and callers hold ids that DrawGeometry and DestroyTexture resolve through Find. Clear starts a
 * frame: it refits the viewport, ends discarding and zeroes the draw counters, so it comes before
 * the frame's draws, with ReadPixels after them and ahead of Present. Scratch vectors for colours,
 * UVs and edges are shared between calls, so calls must not overlap.
 */
#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// At this limit on both sides an RGBA image takes 16384 * 16384 * 4 = 2^30 bytes, which still fits
// a 32-bit int.
constexpr int kMaxOffscreenSide = 16384;

// A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is 0, while
// 65 & 64 is 64.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The texture side for an image side: one more where it is a power of two (1 and 2 become 3).
int PaddedSide(int side) {
    if (!IsPowerOfTwo(side)) return side;
    // Adding one to 1 would give 2, again a power of two, hence the jump to 3. From 2 up one step
    // is enough: 2 becomes 3 and 64 becomes 65.
    return side < 2 ? 3 : side + 1;
}

// Clamps to 0..1 and rounds to the nearest step, so 0.5 gives 127.5 and then 128. The range checks
// come first because converting NaN or an out-of-range value to a byte would give no dependable
// result.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* target) : _renderer(renderer), _target(target) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) == 0) {
        _driverName = info.name ? info.name : "";
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // Must follow the query above, which sets _software. If that query fails, _software stays
    // false and padding is on.
    _padsPowerOfTwo = !_software;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() {
    // Textures go before the renderer, since destroying an SDL renderer also frees its textures
    // and their pointers would dangle. The surface goes last because the offscreen renderer draws
    // into it.
    for (const Slot& slot : _textures)
        if (slot.texture) SDL_DestroyTexture(slot.texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_target) SDL_FreeSurface(_target);
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateForWindow(SDL_Window* window, bool vsync, std::string& error) {
    if (!window) {
        error = "no window to draw in";
        return nullptr;
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        Log::Info(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        // The fallback does not ask for vsync, so a caller that requested it may still get frames
        // that are not paced by the display.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, nullptr));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(int width, int height, std::string& error) {
    if (width < 1 || height < 1 || width > kMaxOffscreenSide || height > kMaxOffscreenSide) {
        error = "offscreen size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot create an offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot create a software renderer: ") + SDL_GetError();
        // No backend exists yet to own the surface, so it has to be freed here. After the
        // constructor runs, the destructor does it.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, surface));
}

int SdlRenderBackend::Width() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) return 0;
    return w;
}

int SdlRenderBackend::Height() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) return 0;
    return h;
}

// Uploads the image at the top left of a texture that may be larger, then fills the extra columns
// and rows. Returns null after logging if any step fails, with the partly filled texture
// destroyed. The caller guarantees that texWidth and texHeight are not below the image size.
SDL_Texture* SdlRenderBackend::MakeTexture(const std::uint8_t* rgba, int width, int height, int texWidth,
                                           int texHeight) {
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texWidth, texHeight);
    if (!texture) {
        Log::Error("cannot create a " + std::to_string(texWidth) + " x " + std::to_string(texHeight) +
                   " texture: " + SDL_GetError());
        return nullptr;
    }
    const SDL_Rect image{0, 0, width, height};
    bool filled = SDL_UpdateTexture(texture, &image, rgba, width * 4) == 0;
    // The padding repeats the last column, then the last row (corner included).
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Collects the last texel of each row into a tightly packed column, 4 bytes per row, which is
    // why the column upload uses a pitch of 4. A side of 1 pads to 3, so the same column may be
    // uploaded twice.
    if (texWidth > width) {
        _edge.resize(static_cast<size_t>(height) * 4);
        for (int y = 0; y < height; ++y)
            std::copy_n(rgba + static_cast<size_t>(y) * rowBytes + rowBytes - 4, 4, &_edge[static_cast<size_t>(y) * 4]);
    }
    for (int x = width; filled && x < texWidth; ++x) {
        const SDL_Rect column{x, 0, 1, height};
        filled = SDL_UpdateTexture(texture, &column, _edge.data(), 4) == 0;
    }
    for (int y = height; filled && y < texHeight; ++y) {
        const std::uint8_t* last = rgba + static_cast<size_t>(height - 1) * rowBytes;
        _edge.assign(last, last + rowBytes);
        // Appends from the source image, not from _edge itself, because growing the vector could
        // invalidate iterators into it. A 64-wide row padded to 65 ends up as 65 * 4 = 260 bytes,
        // matching the pitch below.
        for (int x = width; x < texWidth; ++x) _edge.insert(_edge.end(), last + rowBytes - 4, last + rowBytes);
        const SDL_Rect row{0, y, texWidth, 1};
        filled = SDL_UpdateTexture(texture, &row, _edge.data(), texWidth * 4) == 0;
    }
    if (!filled) {
        Log::Error(std::string("cannot fill a texture: ") + SDL_GetError());
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Linear filtering blends neighbouring texels, so a sample at the image's border can reach
    // into the padding. That is why the padding must hold copies of the edge.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

TextureHandle SdlRenderBackend::CreateTexture(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return {};
    const int texWidth = _padsPowerOfTwo ? PaddedSide(width) : width;
    const int texHeight = _padsPowerOfTwo ? PaddedSide(height) : height;
    SDL_Texture* texture = MakeTexture(rgba, width, height, texWidth, texHeight);
    if (!texture) return {};
    // The scales map the caller's 0..1 UVs onto the image part: a 64-wide image in a 65-wide
    // texture gets 64 / 65, about 0.985. Unpadded sides get exactly 1, which DrawGeometry tests
    // for.
    const Slot slot{texture, static_cast<float>(width) / static_cast<float>(texWidth),
                    static_cast<float>(height) / static_cast<float>(texHeight)};
    // Ids are slot index plus one, leaving 0 for "no texture". Freed ids are reused first, so a
    // handle must be dropped once its texture is destroyed: the same id may later name another
    // one.
    std::uint32_t id;
    if (!_freeIds.empty()) {
        id = _freeIds.back();
        _freeIds.pop_back();
        _textures[id - 1] = slot;
    } else {
        _textures.push_back(slot);
        id = static_cast<std::uint32_t>(_textures.size());
    }
    return {id, width, height};
}

const SdlRenderBackend::Slot* SdlRenderBackend::Find(TextureHandle texture) const {
    if (texture.id == 0 || texture.id > _textures.size() || !_textures[texture.id - 1].texture) return nullptr;
    return &_textures[texture.id - 1];
}

// Emptying the slot makes a second call with the same handle stop at Find, as long as the id has
// not been reused, so the id is not put on the free list twice.
void SdlRenderBackend::DestroyTexture(TextureHandle texture) {
    const Slot* slot = Find(texture);
    if (!slot) return;
    SDL_DestroyTexture(slot->texture);
    _textures[texture.id - 1] = {};
    _freeIds.push_back(texture.id);
}

void SdlRenderBackend::Clear(Color color) {
    // SDL fits the viewport to the window only on a size event, and without a window manager a
    // full-screen switch may bring none: the viewport always covers the whole output.
    int w = 0, h = 0;
    // The remembered size starts at 0 x 0, so the first Clear sets the viewport, and later ones do
    // so only when the output size changes.
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && (w != _viewportW || h != _viewportH)) {
        // Through a size change the renderer may keep its old viewport: set it from the output again.
        SDL_RenderSetViewport(_renderer, nullptr);
        const SDL_Rect all{0, 0, w, h};
        SDL_RenderSetViewport(_renderer, &all);
        _viewportW = w;
        _viewportH = h;
    }
    _discarding = false;
    SDL_SetRenderDrawColor(_renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(_renderer);
    drawCalls = 0;
    trianglesDrawn = 0;
}

// Without indices the vertices are taken in threes. A handle that Find does not know draws
// untextured, in the vertex colours alone. Positions are read in place from the vertex array by
// stride, while colours are converted to bytes first.
void SdlRenderBackend::DrawGeometry(TextureHandle texture, const Vertex2D* vertices, int vertexCount, const int* indices,
                                    int indexCount) {
    if (!vertices || vertexCount <= 0 || _discarding) return;
    if (!indices) indexCount = 0;
    const Slot* slot = Find(texture);
    SDL_Texture* t = slot ? slot->texture : nullptr;
    _colors.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Color& c = vertices[i].color;
        _colors[static_cast<size_t>(i)] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    static_assert(sizeof(Rgba8) == sizeof(SDL_Color));
    const int stride = static_cast<int>(sizeof(Vertex2D));
    const float* uv = &vertices[0].uv.x;
    int uvStride = stride;
    // Only padded textures need their UVs rewritten. The others are read straight from the
    // vertices, which saves a copy.
    if (slot && (slot->uScale != 1.0f || slot->vScale != 1.0f)) {
        _uvs.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i)
            _uvs[static_cast<size_t>(i)] = {vertices[i].uv.x * slot->uScale, vertices[i].uv.y * slot->vScale};
        uv = &_uvs[0].x;
        uvStride = static_cast<int>(sizeof(Vector2));
    }
    if (SDL_RenderGeometryRaw(_renderer, t, &vertices[0].position.x, stride,
                              reinterpret_cast<const SDL_Color*>(_colors.data()), static_cast<int>(sizeof(SDL_Color)),
                              uv, uvStride, vertexCount, indexCount > 0 ? indices : nullptr, indexCount,
                              indexCount > 0 ? 4 : 0) != 0)
        return;
    ++drawCalls;
    // Six indices count as two triangles. A draw that SDL rejects returns above and is not
    // counted.
    trianglesDrawn += (indexCount > 0 ? indexCount : vertexCount) / 3;
}

void SdlRenderBackend::WarmUp() {
    if (_warm || _software) return;
    _warm = true;
    // Fully transparent, and drawn before a Clear: nothing of it is ever seen.
    constexpr int kSide = 3;  // not a power of two, like every texture made here
    std::uint8_t texels[kSide * kSide * 4] = {};
    const TextureHandle texture = CreateTexture(texels, kSide, kSide);
    const Color clear{1.0f, 1.0f, 1.0f, 0.0f};
    const Vertex2D triangle[3] = {{{0, 0}, clear, {0, 0}}, {{1, 0}, clear, {1, 0}}, {{0, 1}, clear, {0, 1}}};
    // DrawGeometry skips everything while discarding, so the flag is lifted for this one draw and
    // put back afterwards.
    const bool discarding = std::exchange(_discarding, false);
    DrawGeometry(texture, triangle, 3, nullptr, 0);  // untextured draws are rare; they compile when they come
    // SDL may queue draws, so the flush is what makes the driver process the triangle now instead
    // of at some later call.
    SDL_RenderFlush(_renderer);
    _discarding = discarding;
    DestroyTexture(texture);
}

void SdlRenderBackend::SetClip(std::optional<PixelRect> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(_renderer, &rect);
}

void SdlRenderBackend::Present() { SDL_RenderPresent(_renderer); }

// Fills rgba with w * h * 4 bytes, rows tightly packed. On failure width and height keep their old
// values, though rgba may already have been resized.
bool SdlRenderBackend::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        Log::Error(std::string("cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace engine

