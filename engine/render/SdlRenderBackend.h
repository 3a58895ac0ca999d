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
    void DiscardUntilClear() override { _discarding = true; }
    // Draws a transparent textured triangle, as the sprites and the UI draw, and hands it to the
    // driver: llvmpipe compiles its shader for them now.
    void WarmUp() override;
    void Present() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    SDL_Renderer* sdlRenderer() const { return _renderer; }
    // The SDL driver name ("software", "opengl", ...).
    const std::string& driverName() const { return _driverName; }
    bool isSoftware() const { return _software; }
    int textureCount() const { return static_cast<int>(_textures.size() - _freeIds.size()); }

    // Mesa's software rasteriser (llvmpipe) compiles a shader of its own for every kind of
    // texture it samples, and a side that is a power of two makes another kind: a first frame
    // with icons, buttons and backdrops would compile three of them, tens of ms each on a cold
    // shader cache. So a texture whose side is a power of two gets one more column or row, a
    // copy of its edge (as clamped sampling reads it anyway), and its UVs are scaled to match:
    // the pixels drawn stay the same. On by default for accelerated renderers; tests turn it on
    // for the software one to compare.
    void SetPadsPowerOfTwoSides(bool pads) { _padsPowerOfTwo = pads; }
    bool padsPowerOfTwoSides() const { return _padsPowerOfTwo; }

private:
    struct Rgba8 {
        std::uint8_t r, g, b, a;
    };
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* target);
    struct Slot {
        SDL_Texture* texture = nullptr;  // null where freed
        float uScale = 1.0f, vScale = 1.0f;  // the drawn part of a padded texture
    };
    const Slot* Find(TextureHandle texture) const;
    SDL_Texture* MakeTexture(const std::uint8_t* rgba, int width, int height, int texWidth, int texHeight);

    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _target = nullptr;  // owned; offscreen only
    std::string _driverName;
    bool _software = false;
    bool _padsPowerOfTwo = false;
    bool _discarding = false;
    bool _warm = false;
    std::vector<Slot> _textures;  // by id - 1
    std::vector<std::uint32_t> _freeIds;
    std::vector<Rgba8> _colors;           // reused for every draw
    std::vector<Vector2> _uvs;            // the same, for padded textures
    std::vector<std::uint8_t> _edge;      // a padded texture's extra column or row
    int _viewportW = 0;
    int _viewportH = 0;
};

}  // namespace engine
