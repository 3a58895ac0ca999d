#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class Sprite;

// Textures rasterised from sprites, keyed by (sprite, raster size). A sprite is rasterised at the
// size it covers on screen rounded up to a step of √2, so it stays sharp and a slow zoom or a
// window resize costs only a few rasters; it is drawn again when it is shown more than a step
// larger than its texture, and an old size is reused while it is at most two steps (2×) larger.
class SpriteTextureCache {
public:
    // The longest side of any sprite texture.
    static constexpr int kMaxSide = 4096;
    // The shortest longest side, so that tiny sprites still rasterise.
    static constexpr int kMinSide = 8;
    // Sizes kept per sprite; the least recently drawn goes first.
    static constexpr int kLevelsPerSprite = 4;
    // A texture not drawn for this many drawn frames (10 s at 60 fps) is released, and made again
    // (from the prepared-asset cache, well under a millisecond for most sprites) when shown again:
    // an endless run passes art it may not show for minutes, and kept textures only add up.
    static constexpr std::int64_t kIdleFrames = 600;
    // How often, in drawn frames, the textures are looked over for idle ones.
    static constexpr std::int64_t kSweepEvery = 60;

    explicit SpriteTextureCache(RenderBackend& backend);
    ~SpriteTextureCache();
    SpriteTextureCache(const SpriteTextureCache&) = delete;
    SpriteTextureCache& operator=(const SpriteTextureCache&) = delete;

    // A texture for the sprite shown at about pixelWidth × pixelHeight on screen. When the SVG
    // cannot be rasterised, the placeholder (one error in the log per sprite).
    TextureHandle Get(const Sprite& sprite, float pixelWidth, float pixelHeight);
    // A magenta and black checker: what a sprite that cannot be drawn looks like.
    TextureHandle Placeholder();
    bool IsPlaceholder(TextureHandle texture) const { return _placeholder && texture.id == _placeholder.id; }

    // The step (a power of √2 of the natural size) a sprite shown this large is rasterised at,
    // and the texture size of a step.
    static int StepFor(const Sprite& sprite, float pixelWidth, float pixelHeight);
    static void RasterSize(const Sprite& sprite, int step, int& width, int& height);

    // Called once per drawn frame with the output size; ages the textures and releases those
    // idle for kIdleFrames (a failed sprite stays failed, the placeholder stays). No
    // texture is made longer than a step above the output's longest side: a sprite larger than
    // the screen shows only a part of itself, and a full-size raster of it would cost memory only
    // (this holds below the natural size too: the 1920 px sky is made at 1358 px for a 1280 px window).
    void NextFrame(int outputWidth = 0, int outputHeight = 0);

    // A frame drawn while deferring gets no texture for every texture it lacks and remembers
    // what it asked for (the backend drops the rest of that frame); PreparePending then
    // rasterises all of it at once on worker threads, so a frame that shows many new sprites
    // (the first menu frame) waits for the slowest one only. The main thread meanwhile warms the
    // backend up and makes each texture as its raster arrives.
    // True from EndDeferring when something was missing (the frame must be drawn again).
    void BeginDeferring();
    bool EndDeferring();
    void PreparePending();
    // Drops every texture (the backend is about to go away, or the art changed).
    void Clear();
    int textureCount() const;
    // Bytes of pixels the textures hold (RGBA8), for the memory report.
    std::uint64_t textureBytes() const;

private:
    struct Level {
        int step = 0;
        TextureHandle texture;
        std::int64_t lastUsed = 0;
    };
    struct Entry {
        std::vector<Level> levels;
        bool failed = false;
    };

    struct Pending {
        const Sprite* sprite = nullptr;
        int step = 0;
    };
    int ClampStep(const Sprite& sprite, int step) const;
    TextureHandle Rasterize(const Sprite& sprite, Entry& entry, int step);
    TextureHandle Upload(const Sprite& sprite, Entry& entry, int step, const std::vector<std::uint8_t>& pixels,
                         int width, int height, const std::string& error);
    // Files a new texture under its step (evicting the oldest), or marks the sprite as failed.
    TextureHandle Keep(const Sprite& sprite, Entry& entry, int step, TextureHandle texture, const std::string& error);
    void ReleaseIdle();

    static constexpr std::size_t kKeptBufferBytes = 1u << 20;

    RenderBackend& _backend;
    std::unordered_map<std::uint64_t, Entry> _entries;  // by the sprite's instance id
    TextureHandle _placeholder;
    std::vector<std::uint8_t> _pixels;  // reused raster buffer
    std::int64_t _frame = 0;
    int _outputLongSide = 0;
    bool _deferring = false;
    std::vector<Pending> _pending;
};

}  // namespace engine
