/*
 * Renders runs of text with SDL_ttf into backend textures and keeps them until they are evicted,
 * go idle or are cleared. Get answers from the map; on a miss Render obtains a font of the right
 * size from OpenFace, copies the pixels into a packed buffer and uploads them. SDL_ttf starts and
 * fonts open only at the first miss that needs them. NextFrame supplies the frame number that
 * idleness is measured by, while a separate use counter orders eviction.
 */
#include "engine/ui/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

TextCache::TextCache(TextCacheSettings settings) : _settings(std::move(settings)) {
    _faces[0].path = _settings.regularFont;
    _faces[1].path = _settings.boldFont;
}

TextCache::~TextCache() {
    // Textures are left to their backend, which may already be gone; fonts are ours.
    for (Face& face : _faces)
        if (face.font) TTF_CloseFont(face.font);
    // Comes after the fonts are closed: SDL_ttf must still be running when TTF_CloseFont is
    // called.
    if (_ttfReady) TTF_Quit();
}

TextureHandle TextCache::Get(RenderBackend& backend, std::string_view text, int pixelSize, bool bold, int wrapWidth,
                             TextAlignH align) {
    if (text.empty() || pixelSize <= 0) return {};
    if (_backend != &backend) {
        _entries.clear();
        _backend = &backend;
    }
    // The size is capped before the lookup, so with the default limit of 512, requests for 600 and
    // 900 share one entry.
    const KeyView key{text, std::min(pixelSize, _settings.maxPixelSize), bold ? 1 : 0, std::max(0, wrapWidth),
                      static_cast<int>(align)};
    // KeyLess is transparent, so the view is compared directly and a hit copies no string.
    if (auto it = _entries.find(key); it != _entries.end()) {
        it->second.lastUse = ++_tick;
        it->second.lastFrame = _frame;
        return it->second.texture;
    }
    if (_ttfFailed || _faces[key.face].failed) return {};
    const TextureHandle texture = Render(backend, key);
    // Render may have set one of these flags just now, and then nothing is stored. A run that
    // fails for another reason is stored with an empty texture, so it is not tried again on every
    // draw.
    if (_ttfFailed || _faces[key.face].failed) return {};
    if (_settings.maxEntries > 0) {
        while (_entries.size() >= _settings.maxEntries) EvictOldest();
        _entries.emplace(Key{std::string(text), key.pixelSize, key.face, key.wrapWidth, key.align},
                         Entry{texture, ++_tick, _frame});
    }
    return texture;
}

void TextCache::NextFrame(std::int64_t frame) {
    if (frame == _frame) return;
    _frame = frame;
    // Sweeps are at least 60 frames apart: after one at frame 120 the next comes at 180 or later,
    // so a run can outlive idleFrames by up to a sweep interval.
    if (_settings.idleFrames <= 0 || frame - _swept < 60) return;
    _swept = frame;
    std::erase_if(_entries, [&](const auto& item) {
        const Entry& entry = item.second;
        if (frame - entry.lastFrame < _settings.idleFrames) return false;
        if (entry.texture && _backend) _backend->DestroyTexture(entry.texture);
        return true;
    });
}

void TextCache::Clear() {
    if (_backend)
        for (auto& [key, entry] : _entries)
            if (entry.texture) _backend->DestroyTexture(entry.texture);
    _entries.clear();
}

void TextCache::EvictOldest() {
    auto oldest = std::min_element(_entries.begin(), _entries.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    if (oldest == _entries.end()) return;
    if (oldest->second.texture && _backend) _backend->DestroyTexture(oldest->second.texture);
    _entries.erase(oldest);
}

_TTF_Font* TextCache::OpenFace(int index, int pixelSize) {
    Face& face = _faces[index];
    if (face.failed || _ttfFailed) return nullptr;
    if (!_ttfReady) {
        if (TTF_Init() != 0) {
            _ttfFailed = true;
            Log::Error(std::string("text: SDL_ttf cannot start, no text is drawn: ") + TTF_GetError());
            return nullptr;
        }
        _ttfReady = true;
    }
    if (!face.font) {
        face.font = TTF_OpenFont(face.path.c_str(), pixelSize);
        if (!face.font) {
            face.failed = true;
            Log::Error("text: cannot open font '" + face.path + "', its text is not drawn: " + TTF_GetError());
            return nullptr;
        }
        face.pixelSize = pixelSize;
    } else if (face.pixelSize != pixelSize) {
        // One open font serves all sizes of its face. If resizing fails, the recorded size stays
        // as it was and the next call tries again.
        if (TTF_SetFontSize(face.font, pixelSize) != 0) return nullptr;
        face.pixelSize = pixelSize;
    }
    return face.font;
}

TextureHandle TextCache::Render(RenderBackend& backend, const KeyView& key) {
    TTF_Font* font = OpenFace(key.face, key.pixelSize);
    if (!font) return {};
    // Alignment is state of the font, not an argument of the render call, so it is set before each
    // render; runs of different alignment share the font.
    TTF_SetFontWrappedAlign(font, key.align == static_cast<int>(TextAlignH::Center)  ? TTF_WRAPPED_ALIGN_CENTER
                                  : key.align == static_cast<int>(TextAlignH::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                                     : TTF_WRAPPED_ALIGN_LEFT);
    ++_renders;
    const std::string text(key.text);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                           static_cast<Uint32>(key.wrapWidth));
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    // Freed before the null check below, so a failed conversion does not leak it.
    if (rendered) SDL_FreeSurface(rendered);
    if (!rgba) {
        // One warning covers all failed runs; without the flag, text that changes often could fill
        // the log.
        if (!_warnedRender) {
            _warnedRender = true;
            Log::Warning("text: cannot render \"" + text.substr(0, 40) + "\": " + TTF_GetError());
        }
        return {};
    }
    const int w = rgba->w, h = rgba->h;
    _pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because a surface's pitch may be larger than w * 4, while CreateTexture is
    // given no pitch and so needs packed rows.
    for (int row = 0; row < h; ++row)
        std::memcpy(_pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4,
                    src + static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch), static_cast<size_t>(w) * 4);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return backend.CreateTexture(_pixels.data(), w, h);
}

std::uint64_t TextCache::textureBytes() const {
    std::uint64_t total = 0;
    for (const auto& [key, entry] : _entries)
        if (entry.texture) total += static_cast<std::uint64_t>(entry.texture.width) * static_cast<std::uint64_t>(entry.texture.height) * 4;
    return total;
}

int TextCache::openFaceCount() const {
    int open = 0;
    for (const Face& face : _faces) open += face.font ? 1 : 0;
    return open;
}

}  // namespace engine
