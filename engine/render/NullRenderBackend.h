/*
 * A backend with a settable size and no surface behind it. It records what it is asked to do in
 * plain counters: draw calls and triangles restart at each Clear, while presents and live textures
 * run on across frames.
 */
#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing: headless runs without screenshots, and tests that only count.
class NullRenderBackend final : public RenderBackend {
public:
    explicit NullRenderBackend(int width = 1280, int height = 720) : _width(width), _height(height) {}

    // Makes Renderer2D::Render return before collecting or presenting anything, unless a
    // screenshot is waiting.
    bool DrawsPixels() const override { return false; }

    // Stands in for a window being resized.
    void Resize(int width, int height) {
        // Takes effect at the next Width or Height call, as nothing here is allocated by size.
        _width = width;
        _height = height;
    }

    int Width() const override { return _width; }
    int Height() const override { return _height; }

    TextureHandle CreateTexture(const std::uint8_t* rgba, int width, int height) override;
    void DestroyTexture(TextureHandle texture) override;
    void Clear(Color color) override;
    void DrawGeometry(TextureHandle texture, const Vertex2D* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void SetClip(std::optional<PixelRect> clip) override { _clip = clip; }
    void Present() override { ++presents; }
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    int texturesAlive() const { return _alive; }
    int presents = 0;
    Color lastClearColor;

private:
    int _width;
    int _height;
    std::uint32_t _nextId = 1;
    int _alive = 0;
    // Only remembered: DrawGeometry counts triangles whether or not they fall inside it.
    std::optional<PixelRect> _clip;
};

}  // namespace engine
