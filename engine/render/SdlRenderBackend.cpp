#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kMaxOffscreenSide = 16384;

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
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() {
    for (SDL_Texture* t : _textures)
        if (t) SDL_DestroyTexture(t);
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

TextureHandle SdlRenderBackend::CreateTexture(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return {};
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        Log::Error("cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
                   " texture: " + SDL_GetError());
        return {};
    }
    if (SDL_UpdateTexture(texture, nullptr, rgba, width * 4) != 0) {
        Log::Error(std::string("cannot fill a texture: ") + SDL_GetError());
        SDL_DestroyTexture(texture);
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    std::uint32_t id;
    if (!_freeIds.empty()) {
        id = _freeIds.back();
        _freeIds.pop_back();
        _textures[id - 1] = texture;
    } else {
        _textures.push_back(texture);
        id = static_cast<std::uint32_t>(_textures.size());
    }
    return {id, width, height};
}

SDL_Texture* SdlRenderBackend::Find(TextureHandle texture) const {
    if (texture.id == 0 || texture.id > _textures.size()) return nullptr;
    return _textures[texture.id - 1];
}

void SdlRenderBackend::DestroyTexture(TextureHandle texture) {
    SDL_Texture* t = Find(texture);
    if (!t) return;
    SDL_DestroyTexture(t);
    _textures[texture.id - 1] = nullptr;
    _freeIds.push_back(texture.id);
}

void SdlRenderBackend::Clear(Color color) {
    // SDL fits the viewport to the window only on a size event, and without a window manager a
    // full-screen switch may bring none: the viewport always covers the whole output.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && (w != _viewportW || h != _viewportH)) {
        // Through a size change the renderer may keep its old viewport: set it from the output again.
        SDL_RenderSetViewport(_renderer, nullptr);
        const SDL_Rect all{0, 0, w, h};
        SDL_RenderSetViewport(_renderer, &all);
        _viewportW = w;
        _viewportH = h;
    }
    SDL_SetRenderDrawColor(_renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(_renderer);
    drawCalls = 0;
    trianglesDrawn = 0;
}

void SdlRenderBackend::DrawGeometry(TextureHandle texture, const Vertex2D* vertices, int vertexCount, const int* indices,
                                    int indexCount) {
    if (!vertices || vertexCount <= 0) return;
    if (!indices) indexCount = 0;
    SDL_Texture* t = Find(texture);
    _colors.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Color& c = vertices[i].color;
        _colors[static_cast<size_t>(i)] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    static_assert(sizeof(Rgba8) == sizeof(SDL_Color));
    const int stride = static_cast<int>(sizeof(Vertex2D));
    if (SDL_RenderGeometryRaw(_renderer, t, &vertices[0].position.x, stride,
                              reinterpret_cast<const SDL_Color*>(_colors.data()), static_cast<int>(sizeof(SDL_Color)),
                              &vertices[0].uv.x, stride, vertexCount, indexCount > 0 ? indices : nullptr, indexCount,
                              indexCount > 0 ? 4 : 0) != 0)
        return;
    ++drawCalls;
    trianglesDrawn += (indexCount > 0 ? indexCount : vertexCount) / 3;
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

