#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextureHandle {
    std::uint32_t id = 0;  // 0: none (draws untextured)
    int width = 0;
    int height = 0;
    explicit operator bool() const { return id != 0; }
};

// One vertex of drawn geometry, in output pixels (origin top left, y down).
struct Vertex2D {
    Vector2 position;
    Color color;
    Vector2 uv;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the renderer, the UI and the ad overlays draw through. The SDL backend draws with
// SDL_RenderGeometry (in a window, or offscreen in software for headless screenshots);
// the null backend draws nothing but keeps the counts tests look at.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // The size of the drawing surface in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // False for a backend that never shows pixels (headless runs): sprites then skip rasterising.
    virtual bool DrawsPixels() const { return true; }

    // RGBA8, rows top to bottom, straight (not premultiplied) alpha.
    virtual TextureHandle CreateTexture(const std::uint8_t* rgba, int width, int height) = 0;
    virtual void DestroyTexture(TextureHandle texture) = 0;

    virtual void Clear(Color color) = 0;
    // Triangles; indices may be empty (then every three vertices are one triangle).
    virtual void DrawGeometry(TextureHandle texture, const Vertex2D* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    virtual void SetClip(std::optional<PixelRect> clip) = 0;
    virtual void Present() = 0;

    // The rest of this frame will never be shown (it lacks textures and is drawn again): draws
    // until the next Clear may be dropped.
    virtual void DiscardUntilClear() {}
    // Makes the backend ready for the first textured draws (compiles what a driver compiles on
    // first use), so that this can run while other threads prepare the textures.
    virtual void WarmUp() {}

    // The frame drawn so far, RGBA8 top to bottom; false when it cannot be read.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    // Counters since the last Clear, for tests and benchmarks.
    int drawCalls = 0;
    int trianglesDrawn = 0;
};

}  // namespace engine
