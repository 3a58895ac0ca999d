#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace test {

// An RGBA copy of a PNG; empty (0 × 0) when it cannot be read.
struct Picture {
    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return;
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
            w = rgba->w;
            h = rgba->h;
            const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
            for (int y = 0; y < h; ++y) pixels.insert(pixels.end(), bytes + y * rgba->pitch, bytes + y * rgba->pitch + w * 4);
            SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(loaded);
    }
    // The colour at a point, clamped into the picture.
    std::array<int, 3> At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, w - 1), py = std::clamp(static_cast<int>(y), 0, h - 1);
        const std::uint8_t* p = &pixels[static_cast<size_t>((py * w + px) * 4)];
        return {p[0], p[1], p[2]};
    }
    // A point of a rect (x, y, width, height) given as fractions of it, (0, 0) its upper left.
    template <class Rect>
    std::array<int, 3> In(const Rect& r, float fx, float fy) const {
        return At(r.x + r.width * fx, r.y + r.height * fy);
    }
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace test
