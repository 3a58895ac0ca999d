#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SdlRenderBackend.h"

namespace {

using engine::Color;
using engine::Vertex2D;

struct Size {
    int w, h;
};

struct Quad {
    const char* what;
    float x0, y0, x1, y1;  // on screen
    float u0, v0, u1, v1;
};

// Every texel a colour of its own, some of them half transparent.
std::vector<std::uint8_t> Texels(Size size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size.w * size.h) * 4);
    for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x) {
            std::uint8_t* p = &rgba[static_cast<size_t>((y * size.w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(40 + 37 * x);
            p[1] = static_cast<std::uint8_t>(200 - 23 * y);
            p[2] = static_cast<std::uint8_t>(11 * (x + y));
            p[3] = (x + y) % 3 == 0 ? 128 : 255;
        }
    return rgba;
}

std::vector<std::uint8_t> DrawQuads(engine::SdlRenderBackend& drawer, bool pad, Size size, const std::vector<Quad>& quads) {
    engine::SdlRenderBackend* backend = &drawer;
    backend->SetPadsPowerOfTwoSides(pad);
    const std::vector<std::uint8_t> texels = Texels(size);
    const engine::TextureHandle texture = backend->CreateTexture(texels.data(), size.w, size.h);
    EXPECT_TRUE(texture);
    EXPECT_EQ(texture.width, size.w);  // callers see the image's size, never the padding
    EXPECT_EQ(texture.height, size.h);
    backend->Clear({0.1f, 0.2f, 0.3f, 1.0f});
    const Color white = Color::White();
    for (const Quad& q : quads) {
        const Vertex2D v[4] = {{{q.x0, q.y0}, white, {q.u0, q.v0}},
                               {{q.x1, q.y0}, white, {q.u1, q.v0}},
                               {{q.x1, q.y1}, white, {q.u1, q.v1}},
                               {{q.x0, q.y1}, white, {q.u0, q.v1}}};
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        backend->DrawGeometry(texture, v, 4, kQuad, 6);
    }
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(backend->ReadPixels(pixels, w, h));
    backend->DestroyTexture(texture);
    return pixels;
}

const std::vector<Quad>& TestQuads() {
    static const std::vector<Quad> quads = {
        {"whole, enlarged", 3, 5, 63, 50, 0, 0, 1, 1},
        {"whole, shrunk", 70, 4, 75, 7, 0, 0, 1, 1},
        {"a part", 80, 10, 150, 60, 0.25f, 0.5f, 0.75f, 1.0f},
        {"flipped", 10, 60, 70, 115, 1, 1, 0, 0},
        {"past the edge (clamped)", 80, 65, 155, 118, -0.5f, -0.25f, 1.5f, 1.75f},
    };
    return quads;
}

// The same pixels padded and unpadded, for every size, part and out-of-range UV.
void ExpectPaddingInvisible(engine::SdlRenderBackend& backend) {
    const Size sizes[] = {{1, 1}, {2, 2}, {4, 3}, {8, 8}, {5, 16}, {16, 5}, {7, 9}};
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        const auto plain = DrawQuads(backend, false, size, TestQuads());
        const auto padded = DrawQuads(backend, true, size, TestQuads());
        ASSERT_EQ(plain.size(), padded.size());
        size_t differing = 0;
        for (size_t i = 0; i < plain.size(); ++i) differing += plain[i] != padded[i];
        EXPECT_EQ(differing, 0u);
    }
}

// A texture with a side that is a power of two is padded (for Mesa's shader count); what it
// draws must not change. SDL's software renderer samples no texel past the image, so it shows
// only the UV scaling; the padding itself is read by OpenGL's linear filtering, below.
TEST(SdlRenderBackendTest, PaddedTexturesDrawTheSamePixels) {
    std::string error;
    auto backend = engine::SdlRenderBackend::CreateOffscreen(160, 120, error);
    ASSERT_TRUE(backend) << error;
    ExpectPaddingInvisible(*backend);
}

// The same through an OpenGL renderer, where padding is on in the game: run by ctest under
// xvfb-run (PaddedTexturesUnderOpenGL); skipped where no window with an accelerated renderer opens.
TEST(SdlRenderBackendTest, PaddedTexturesDrawTheSamePixelsUnderOpenGL) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    struct Video {
        SDL_Window* window = SDL_CreateWindow("padding", 0, 0, 160, 120, SDL_WINDOW_HIDDEN);
        ~Video() {
            if (window) SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } video;
    std::string error;
    auto backend = engine::SdlRenderBackend::CreateForWindow(video.window, false, error);
    if (!backend || backend->isSoftware()) GTEST_SKIP() << "no accelerated renderer here " << error;
    ExpectPaddingInvisible(*backend);
}

// A frame that lacks textures is drawn again; its draws after the first miss are dropped, and
// the next frame (from its Clear) draws as usual.
TEST(SdlRenderBackendTest, DiscardedDrawsLeaveNoTraceUntilTheNextClear) {
    std::string error;
    auto backend = engine::SdlRenderBackend::CreateOffscreen(8, 8, error);
    ASSERT_TRUE(backend) << error;
    auto fill = [&](Color c) {
        const Vertex2D v[4] = {{{0, 0}, c, {0, 0}}, {{8, 0}, c, {1, 0}}, {{8, 8}, c, {1, 1}}, {{0, 8}, c, {0, 1}}};
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        backend->DrawGeometry({}, v, 4, kQuad, 6);
    };
    auto centre = [&] {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(backend->ReadPixels(rgba, w, h));
        const size_t at = static_cast<size_t>((4 * w + 4) * 4);
        return std::vector<int>{rgba[at], rgba[at + 1], rgba[at + 2]};
    };
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    backend->Clear(Color::Black());
    fill(red);
    backend->DiscardUntilClear();
    fill(blue);
    EXPECT_EQ(centre(), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(backend->drawCalls, 1);
    backend->Clear(Color::Black());
    fill(blue);
    EXPECT_EQ(centre(), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(backend->drawCalls, 1);
}

}  // namespace
