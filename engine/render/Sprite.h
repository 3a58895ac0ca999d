#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// An SVG picture under assets/sprites/. It keeps the SVG text and its natural size; textures
// are rasterised from it at the size the screen needs (see SpriteTextureCache).
class Sprite final : public Asset {
public:
    // Natural pixels per world unit, the same for every sprite: a 100 px wide SVG is 1 unit wide.
    static constexpr float kPixelsPerUnit = 100.0f;
    // Larger SVGs are refused at load: a size this big is a broken file, not art.
    static constexpr int kMaxNaturalSize = 4096;

    // Checks that the text parses as SVG and reads its natural size; nullptr and `error` otherwise.
    static std::unique_ptr<Sprite> FromSvg(std::string svg, std::string& error);
    // Trusts the caller about the data and the size (sprites made in code).
    Sprite(std::string svg, int naturalWidth, int naturalHeight);

    int naturalWidth() const { return _naturalWidth; }
    int naturalHeight() const { return _naturalHeight; }
    // In world units.
    Vector2 size() const {
        return {static_cast<float>(_naturalWidth) / kPixelsPerUnit, static_cast<float>(_naturalHeight) / kPixelsPerUnit};
    }
    const std::string& svg() const { return _svg; }
    // One colour all over (a plain shade): any size of texture shows it the same, so the
    // smallest will do.
    bool flat() const { return _flat; }
    // The asset path, or a stand-in for sprites made in code (for log lines).
    std::string DisplayName() const;

    // RGBA8 (straight alpha, rows top to bottom) at width × height px; the aspect ratio is kept,
    // so one side may come out a pixel shorter. False and `error` when the SVG cannot be drawn.
    // Thread-safe; reads and fills the prepared-asset cache.
    bool Rasterize(int width, int height, std::vector<std::uint8_t>& rgba, int& outWidth, int& outHeight,
                   std::string& error) const;

private:
    // Rasterize without the prepared-asset cache.
    bool RasterizeUncached(int width, int height, std::vector<std::uint8_t>& rgba, int& outWidth, int& outHeight,
                           std::string& error) const;

    std::string _svg;
    int _naturalWidth = 0;
    int _naturalHeight = 0;
    bool _flat = false;
};

}  // namespace engine
