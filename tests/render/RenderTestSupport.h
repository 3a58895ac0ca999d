/*
 * Gives the render tests their common tools: a backend that records instead of drawing, a scratch
 * folder, tiny SVG pictures, scene builders and pixel lookups. The usual path is SVG text to
 * MakeSprite, the sprite to AddSprite, a frame run by the caller, then Frame to read it back and
 * Near to compare. MakeSprite hands ownership to the caller while AddSprite takes a bare pointer,
 * so the caller has to keep the sprite alive for as long as it is drawn.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestRuntime.h"

namespace test {

// Remembers what was drawn: every triangle's texture and colour, every texture made.
class RecordingBackend final : public engine::RenderBackend {
public:
    // The colour is that of the first corner only, so a triangle with differing corner colours is
    // not fully described.
    struct Triangle {
        std::uint32_t texture;
        engine::Color color;
        engine::Vector2 a, b, c;
    };

    explicit RecordingBackend(int w = 1280, int h = 720) : width(w), height(h) {}

    int Width() const override { return width; }
    int Height() const override { return height; }
    engine::TextureHandle CreateTexture(const std::uint8_t*, int w, int h) override {
        // The pixels are ignored; only the size is kept. Ids count up from 1 and are not reused
        // after a texture is destroyed.
        created.push_back({w, h});
        return {nextId++, w, h};
    }
    void DestroyTexture(engine::TextureHandle texture) override { destroyed.push_back(texture.id); }
    void Clear(engine::Color) override {
        // Clear begins a new frame's record. The lists of created and destroyed textures are left
        // alone, so they add up over all frames.
        triangles.clear();
        drawCalls = 0;
        trianglesDrawn = 0;
    }
    void DrawGeometry(engine::TextureHandle texture, const engine::Vertex2D* v, int vertexCount, const int* indices,
                      int indexCount) override {
        ++drawCalls;
        // Without indices the vertices are taken three by three in order. With the indices {0, 1,
        // 2, 0, 2, 3}, n is 6 and two triangles are recorded. Leftovers that make no full triangle
        // are dropped in the loop and in the count alike: n = 7 still gives 2.
        const int n = indexCount > 0 ? indexCount : vertexCount;
        for (int i = 0; i + 2 < n; i += 3) {
            const auto at = [&](int k) { return v[indices && indexCount > 0 ? indices[i + k] : i + k]; };
            triangles.push_back({texture.id, at(0).color, at(0).position, at(1).position, at(2).position});
        }
        trianglesDrawn += n / 3;
    }
    // Clipping is not applied, so triangles outside the clip are recorded as well.
    void SetClip(std::optional<engine::PixelRect>) override {}
    void Present() override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

    // The tint of each quad in draw order (two triangles per quad).
    std::vector<engine::Color> QuadColors() const {
        std::vector<engine::Color> out;
        // Stepping by two assumes that nothing but quads was drawn since the last Clear; a single
        // loose triangle would shift every pair after it.
        for (size_t i = 0; i < triangles.size(); i += 2) out.push_back(triangles[i].color);
        return out;
    }

    int width, height;
    std::uint32_t nextId = 1;
    std::vector<std::pair<int, int>> created;
    std::vector<std::uint32_t> destroyed;
    std::vector<Triangle> triangles;
};

// A folder under the system temp dir, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side apart, and the counter does so
        // for several folders within one test. Outside a running test there is no test info, hence
        // the fallback name.
        path = std::filesystem::temp_directory_path() /
               ("skyline-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                (info ? info->name() : "test"));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Writes a file below the folder, making its folders.
    std::filesystem::path Write(const std::string& relative, const std::string& contents) const {
        // The path has to be relative: joining an absolute one would replace the folder
        // altogether.
        const auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }
    std::filesystem::path path;
};

inline std::string SvgRect(int width, int height, const std::string& fill = "#ffffff") {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) + "' height='" +
           std::to_string(height) + "' viewBox='0 0 " + std::to_string(width) + " " + std::to_string(height) +
           "'><rect width='" + std::to_string(width) + "' height='" + std::to_string(height) + "' fill='" + fill +
           "'/></svg>";
}

// Left half red, right half blue: shows which way a sprite is turned or flipped.
inline std::string SvgRedBlue(int width, int height) {
    // Integer division: the width should be even. A width of 5 would give two halves of 2 and
    // leave the last column empty.
    const std::string w = std::to_string(width), h = std::to_string(height), half = std::to_string(width / 2);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "' height='" + h + "' viewBox='0 0 " + w + " " + h +
           "'><rect width='" + half + "' height='" + h + "' fill='#ff0000'/><rect x='" + half + "' width='" + half +
           "' height='" + h + "' fill='#0000ff'/></svg>";
}

inline std::unique_ptr<engine::Sprite> MakeSprite(const std::string& svg) {
    std::string error;
    auto sprite = engine::Sprite::FromSvg(svg, error);
    EXPECT_TRUE(sprite) << error;
    return sprite;
}

inline engine::Camera* MakeCamera(TestRuntime& rt, float orthographicSize, engine::Vector3 position = {0, 0, -10}) {
    engine::GameObject* go = rt.Make("Camera");
    go->transform().SetPosition(position);
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographicSize = orthographicSize;
    return camera;
}

inline engine::SpriteRenderer* AddSprite(TestRuntime& rt, const std::string& name, engine::Sprite* sprite,
                                         engine::Vector3 position = {}, engine::Color color = engine::Color::White(),
                                         engine::GameObject* parent = nullptr) {
    engine::GameObject* go = rt.Make(name, parent);
    // The position is local, so with a parent it is an offset from that parent.
    go->transform().SetLocalPosition(position);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetColor(color);
    return renderer;
}

// An offscreen frame read back, with pixel lookups.
struct Frame {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;

    bool Read(engine::RenderBackend& backend) { return backend.ReadPixels(rgba, width, height); }
    // r, g, b, a at a pixel.
    std::array<int, 4> At(int x, int y) const {
        // Four bytes per pixel, rows packed without gaps. In a 320 px wide frame (160, 90) starts
        // at (90 * 320 + 160) * 4 = 115840. The pixel has to lie inside the frame, as nothing is
        // checked here.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    std::array<int, 4> AtWorld(const engine::Camera& camera, engine::Vector2 world) const {
        const engine::Vector3 s = camera.WorldToScreenPoint({world.x, world.y, 0});
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

// Alpha is not compared. The tolerance is inclusive and absorbs rounding in blending and scaling:
// an expected 128 accepts 122 to 134.
inline bool Near(const std::array<int, 4>& pixel, int r, int g, int b, int tolerance = 6) {
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}

inline std::string Describe(const std::array<int, 4>& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

}  // namespace test
