#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// Draws through SDL_Renderer with SDL_RenderGeometry, blending with straight alpha.
class SdlRenderBackend final : public RenderBackend {
public:
    // The window's renderer: accelerated with vsync if it can be had, else software.
    // nullptr and `error` when neither can be made.
    static std::unique_ptr<SdlRenderBackend> CreateForWindow(SDL_Window* window, bool vsync, std::string& error);
    // A software renderer on an RGBA surface of its own: no window and no video driver needed
    // (headless screenshots, tests, benchmarks).
    static std::unique_ptr<SdlRenderBackend> CreateOffscreen(int width, int height, std::string& error);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // The output size in pixels (the drawable size of a high-DPI window).
    int Width() const override;
    int Height() const override;

    TextureHandle CreateTexture(const std::uint8_t* rgba, int width, int height) override;
    void DestroyTexture(TextureHandle texture) override;
    void Clear(Color color) override;
    void DrawGeometry(TextureHandle texture, const Vertex2D* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void SetClip(std::optional<PixelRect> clip) override;
    void Present() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    SDL_Renderer* sdlRenderer() const { return _renderer; }
    // The SDL driver name ("software", "opengl", ...).
    const std::string& driverName() const { return _driverName; }
    bool isSoftware() const { return _software; }
    int textureCount() const { return static_cast<int>(_textures.size() - _freeIds.size()); }

private:
    struct Rgba8 {
        std::uint8_t r, g, b, a;
    };
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* target);
    SDL_Texture* Find(TextureHandle texture) const;

    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _target = nullptr;  // owned; offscreen only
    std::string _driverName;
    bool _software = false;
    std::vector<SDL_Texture*> _textures;  // by id - 1; null where freed
    std::vector<std::uint32_t> _freeIds;
    std::vector<Rgba8> _colors;           // reused for every draw
    int _viewportW = 0;
    int _viewportH = 0;
};

}  // namespace engine
