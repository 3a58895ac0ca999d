#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/RenderBackend.h"

struct _TTF_Font;

namespace engine {

enum class TextAlignH { Left, Center, Right };

struct TextCacheSettings {
    // The two faces text can use. A face whose file is missing logs one error and draws nothing.
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Rendered runs kept as textures; the least recently used go first.
    std::size_t maxEntries = 256;
    // A run not drawn for this many drawn frames (10 s at 60 fps) is released: the score and the
    // timers make a new run every few frames, and 256 of them held 4 MB for nothing. 0 keeps them.
    std::int64_t idleFrames = 600;
    // Larger sizes are drawn at this size (a typo in a scene must not make a giant texture).
    int maxPixelSize = 512;
};

// Text rendered with SDL_ttf into textures, one per run of text (all its lines), white so the
// draw call tints it; keyed by (text, pixel size, face, wrap width, line alignment). A run is
// rendered again only when one of those changes, so colour changes and steady frames are free.
class TextCache {
public:
    explicit TextCache(TextCacheSettings settings = {});
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The run as a texture made on `backend`; empty when there is nothing to draw (empty text,
    // a missing font, a failed render). wrapWidth 0 breaks lines only at '\n'.
    TextureHandle Get(RenderBackend& backend, std::string_view text, int pixelSize, bool bold, int wrapWidth,
                      TextAlignH align);

    // Called with the number of each drawn frame (more calls in one frame count once); every
    // 60 frames, releases the runs not used for `idleFrames` frames.
    void NextFrame(std::int64_t frame);

    // Destroys every texture on the backend that made them. Textures of a backend that is
    // replaced (Get with another one) are forgotten, not destroyed: it may be gone already.
    void Clear();

    std::size_t size() const { return _entries.size(); }
    // Runs rendered by SDL_ttf since the start (cache misses).
    std::uint64_t renderCount() const { return _renders; }
    // Bytes of pixels the kept runs hold (RGBA8) and faces open, for the memory report.
    std::uint64_t textureBytes() const;
    int openFaceCount() const;

private:
    struct Key {
        std::string text;
        int pixelSize;
        int face;
        int wrapWidth;
        int align;
    };
    struct KeyView {
        std::string_view text;
        int pixelSize;
        int face;
        int wrapWidth;
        int align;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::tie(a.pixelSize, a.face, a.wrapWidth, a.align) < std::tie(b.pixelSize, b.face, b.wrapWidth, b.align) ||
                   (std::tie(a.pixelSize, a.face, a.wrapWidth, a.align) == std::tie(b.pixelSize, b.face, b.wrapWidth, b.align) &&
                    std::string_view(a.text) < std::string_view(b.text));
        }
    };
    struct Entry {
        TextureHandle texture;  // empty for a run that could not be rendered
        std::uint64_t lastUse = 0;
        std::int64_t lastFrame = 0;
    };
    struct Face {
        std::string path;
        _TTF_Font* font = nullptr;
        int pixelSize = 0;
        bool failed = false;
    };

    TextureHandle Render(RenderBackend& backend, const KeyView& key);
    _TTF_Font* OpenFace(int face, int pixelSize);
    void EvictOldest();

    TextCacheSettings _settings;
    std::map<Key, Entry, KeyLess> _entries;
    Face _faces[2];
    RenderBackend* _backend = nullptr;
    std::uint64_t _tick = 0;
    std::int64_t _frame = 0;
    std::int64_t _swept = 0;
    std::uint64_t _renders = 0;
    bool _ttfReady = false;
    bool _ttfFailed = false;
    bool _warnedRender = false;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace engine
