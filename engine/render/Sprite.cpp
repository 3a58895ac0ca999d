/*
 * Loads SVG text into sprites and draws them to RGBA pixels through SDL_image. LoadSprite reads a
 * file and hands its text to Sprite::FromSvg, which checks the size the root tag declares, then
 * learns the drawn natural size and whether the picture is one colour. Sprite::Rasterize repeats
 * the declared-size check and draws at a requested size. Both look in the shared PreparedCache
 * first and store what they compute; an entry of implausible size is ignored and computed afresh.
 * FromSvg words its errors as the end of a sentence, because LoadSprite puts the sprite's path in
 * front.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/core/AssetDatabase.h"
#include "engine/core/PreparedCache.h"

namespace engine {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// Cache keys: the SVG text and, for a raster, its size (the rasteriser's version is in the key
// through the build id of the executable).
PreparedCache::Key NaturalSizeKey(const std::string& svg) { return PreparedCache::Key("svg natural size").Add(svg); }
PreparedCache::Key RasterKey(const std::string& svg, int width, int height) {
    return PreparedCache::Key("svg raster").Add(svg).Add(width).Add(height);
}

// Little-endian whatever the machine's byte order: 300 is stored as 44, 1, 0, 0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t GetU32(const std::uint8_t* in) {
    // The top byte is widened first, because as an int a value of 128 or more shifted left by 24
    // would reach the sign bit.
    return in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}
constexpr int kMaxRasterSide = 16384;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The attributes of the root <svg ...> tag, without the tag name.
std::optional<std::string_view> RootTag(std::string_view svg) {
    size_t pos = 0;
    // The name has to end right after svg, so an element called svgfoo is passed over; at the very
    // end of the text `next` becomes '\0', which matches nothing.
    while ((pos = svg.find("<svg", pos)) != std::string_view::npos) {
        const char next = pos + 4 < svg.size() ? svg[pos + 4] : '\0';
        if (IsSpace(next) || next == '>' || next == '/') break;
        pos += 4;
    }
    if (pos == std::string_view::npos) return std::nullopt;
    const size_t end = svg.find('>', pos);
    if (end == std::string_view::npos) return std::nullopt;
    return svg.substr(pos + 4, end - pos - 4);
}

// Returns a view into the tag, so the result lives only as long as the SVG text. The name must
// follow white space or open the tag text: a search for width skips the end of stroke-width, which
// follows a dash. A match without an equals sign is skipped too, while a missing or unclosed quote
// ends the search with nullopt.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        const bool starts = pos == 0 || IsSpace(tag[pos - 1]);
        size_t p = pos + name.size();
        // Moved on before the tests, so each `continue` resumes behind this match instead of
        // finding it again.
        pos = p;
        if (!starts) continue;
        while (p < tag.size() && IsSpace(tag[p])) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && IsSpace(tag[p])) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return std::nullopt;
        const size_t close = tag.find(tag[p], p + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(p + 1, close - p - 1);
    }
    return std::nullopt;
}

// A length in px as nanosvg reads it (96 dpi); nullopt for percentages and junk.
std::optional<float> LengthInPixels(std::string_view text) {
    const std::string s(text);
    char* end = nullptr;
    const float value = std::strtof(s.c_str(), &end);
    // Text such as auto has no number and stops here. For 100% the number parses, but the percent
    // sign is not among the units below, so it ends as nullopt too and the viewBox can decide.
    if (end == s.c_str()) return std::nullopt;
    std::string_view unit(end);
    while (!unit.empty() && IsSpace(unit.front())) unit.remove_prefix(1);
    while (!unit.empty() && IsSpace(unit.back())) unit.remove_suffix(1);
    float scale = 0.0f;
    // Worked: 72pt gives 72 × 96 / 72 = 96 px, and 25.4mm gives 96 px as well. Units match in
    // lower case only.
    if (unit.empty() || unit == "px") scale = 1.0f;
    else if (unit == "pt") scale = 96.0f / 72.0f;
    else if (unit == "pc") scale = 16.0f;
    else if (unit == "mm") scale = 96.0f / 25.4f;
    else if (unit == "cm") scale = 96.0f / 2.54f;
    else if (unit == "in") scale = 96.0f;
    else if (unit == "em" || unit == "ex") scale = 16.0f;
    else return std::nullopt;
    return value * scale;
}

// The size the root tag declares (width/height, else the viewBox). Refusing undeclared or huge
// sizes here keeps a broken file from making the parser allocate a picture of gigabytes.
bool CheckDeclaredSize(std::string_view svg, std::string& error) {
    const auto tag = RootTag(svg);
    if (!tag) {
        error = "is not an SVG file (no <svg> element)";
        return false;
    }
    std::optional<float> width, height;
    if (auto w = Attribute(*tag, "width")) width = LengthInPixels(*w);
    if (auto h = Attribute(*tag, "height")) height = LengthInPixels(*h);
    // The viewBox is consulted when a side is missing and fills in only that side: width 200 with
    // a viewBox of 0 0 50 80 counts as 200 x 80. Fewer than four readable numbers leave the side
    // unset.
    if (auto box = Attribute(*tag, "viewBox"); box && (!width || !height)) {
        std::string numbers(*box);
        for (char& c : numbers)
            if (c == ',') c = ' ';
        std::istringstream in(numbers);
        float x = 0, y = 0, w = 0, h = 0;
        if (in >> x >> y >> w >> h) {
            if (!width) width = w;
            if (!height) height = h;
        }
    }
    if (!width || !height) {
        error = "declares no size (give the <svg> element width and height, or a viewBox)";
        return false;
    }
    const float limit = static_cast<float>(Sprite::kMaxNaturalSize);
    if (!(*width > 0.0f && *height > 0.0f) || *width > limit || *height > limit) {
        error = "declares a size of " + std::to_string(static_cast<long long>(*width)) + " x " +
                std::to_string(static_cast<long long>(*height)) + " px; sprites must be 1 to " +
                std::to_string(Sprite::kMaxNaturalSize) + " px on each side";
        return false;
    }
    return true;
}

// Every pixel the same (a plain shade): such a picture looks the same at any size.
bool IsOneColour(SDL_Surface* surface) {
    // Pixels are compared as four raw bytes, so a surface of another depth is reported as not
    // flat. That answer costs only a larger texture, while a wrong yes would lose the picture's
    // detail.
    if (!surface || surface->format->BytesPerPixel != 4 || surface->w < 1 || surface->h < 1) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const auto* rows = static_cast<const std::uint8_t*>(surface->pixels);
    std::uint32_t first;
    std::memcpy(&first, rows, 4);
    bool same = true;
    for (int y = 0; y < surface->h && same; ++y) {
        const std::uint8_t* row = rows + static_cast<size_t>(surface->pitch) * static_cast<size_t>(y);
        for (int x = 0; x < surface->w && same; ++x) same = std::memcmp(row + 4 * x, &first, 4) == 0;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return same;
}

// With `natural` set, width and height are ignored and the SVG's own size is used. The caller owns
// the returned surface and has to free it; on null, `error` says why.
SDL_Surface* RasterizeSvg(const std::string& svg, int width, int height, bool natural, std::string& error) {
    if (svg.empty()) {
        error = "is empty";
        return nullptr;
    }
    if (svg.size() > kMaxFileBytes) {
        error = "is larger than 4 MiB";
        return nullptr;
    }
    // The stream reads `svg` in place, so the string has to outlive it. It is closed below whether
    // or not the load worked, since the IMG calls leave it open. The size check above also keeps
    // the cast to int in range.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) {
        error = std::string("cannot be read (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_Surface* surface = natural ? IMG_LoadSVG_RW(rw) : IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!surface) error = std::string("does not parse as SVG (") + IMG_GetError() + ")";
    return surface;
}

std::unique_ptr<Asset> LoadSprite(AssetDatabase&, const std::filesystem::path& file, std::string_view relative,
                                  std::string& error) {
    std::error_code ec;
    // The size is asked before opening, so an oversized file is not read into memory.
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec) {
        error = std::string(relative) + ": cannot be read";
        return nullptr;
    }
    if (bytes > kMaxFileBytes) {
        error = std::string(relative) + ": is larger than 4 MiB";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        // An empty file makes the stream report failure too; let the SVG check name it.
        if (bytes != 0) {
            error = std::string(relative) + ": cannot be opened";
            return nullptr;
        }
    }
    std::string why;
    auto sprite = Sprite::FromSvg(text.str(), why);
    if (!sprite) {
        error = "sprite " + std::string(relative) + " " + why;
        return nullptr;
    }
    return sprite;
}

// The constant exists for the effect of its initialiser, which registers the loader and the folder
// while static objects are being set up.
[[maybe_unused]] const bool spriteLoader = [] {
    AssetDatabase::RegisterLoader(typeid(Sprite), "sprite", {".svg"}, LoadSprite, AssetDatabase::Threads::Any);
    AssetDatabase::RegisterFolder("sprites/", typeid(Sprite));
    return true;
}();

}  // namespace

// Checks nothing and leaves _flat false, so a sprite made this way counts as not flat even when it
// is one colour.
Sprite::Sprite(std::string svg, int naturalWidth, int naturalHeight)
    : _svg(std::move(svg)), _naturalWidth(naturalWidth), _naturalHeight(naturalHeight) {}

std::unique_ptr<Sprite> Sprite::FromSvg(std::string svg, std::string& error) {
    if (svg.empty()) {
        error = "is empty";
        return nullptr;
    }
    if (!CheckDeclaredSize(svg, error)) return nullptr;
    // Learning the natural size means parsing and drawing the picture once: the cache remembers it.
    PreparedCache& cache = PreparedCache::Shared();
    // Taken while `svg` still holds the text; it is moved into the sprite further down.
    const auto key = NaturalSizeKey(svg);
    // An entry is three numbers of 4 bytes: width, height, and 1 for flat or 0. Another length or
    // a side out of range counts as a miss: the picture is drawn again and the entry rewritten.
    if (auto known = cache.Read(key); known && known->size() == 12) {
        const int w = static_cast<int>(GetU32(known->data())), h = static_cast<int>(GetU32(known->data() + 4));
        if (w >= 1 && h >= 1 && w <= kMaxNaturalSize && h <= kMaxNaturalSize) {
            auto sprite = std::make_unique<Sprite>(std::move(svg), w, h);
            sprite->_flat = GetU32(known->data() + 8) == 1;
            return sprite;
        }
    }
    SDL_Surface* surface = RasterizeSvg(svg, 0, 0, true, error);
    if (!surface) return nullptr;
    const int w = surface->w, h = surface->h;
    const bool flat = IsOneColour(surface);
    SDL_FreeSurface(surface);
    if (w < 1 || h < 1 || w > kMaxNaturalSize || h > kMaxNaturalSize) {
        error = "has a size of " + std::to_string(w) + " x " + std::to_string(h) + " px";
        return nullptr;
    }
    std::vector<std::uint8_t> entry;
    PutU32(entry, static_cast<std::uint32_t>(w));
    PutU32(entry, static_cast<std::uint32_t>(h));
    PutU32(entry, flat ? 1u : 0u);
    cache.Write(key, entry);
    auto sprite = std::make_unique<Sprite>(std::move(svg), w, h);
    sprite->_flat = flat;
    return sprite;
}

std::string Sprite::DisplayName() const { return assetPath().empty() ? std::string("(sprite made in code)") : assetPath(); }

// The output parameters mean something only after a true result: a failure late in drawing may
// already have changed them.
bool Sprite::Rasterize(int width, int height, std::vector<std::uint8_t>& rgba, int& outWidth, int& outHeight,
                       std::string& error) const {
    if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) {
        error = "cannot be drawn at " + std::to_string(width) + " x " + std::to_string(height) + " px";
        return false;
    }
    // The load-time check again: sprites made in code skip loading, and SDL_image leaks a little
    // on every SVG it fails to parse.
    if (!CheckDeclaredSize(_svg, error)) return false;
    PreparedCache& cache = PreparedCache::Shared();
    const auto key = RasterKey(_svg, width, height);
    // An entry is the pixels, then their width and height (at the end, so the pixels need no move).
    if (auto known = cache.Read(key); known && known->size() >= 8) {
        // A 2 x 3 raster makes 24 bytes of pixels and 8 of size, 32 in all, and the length must
        // fit exactly or the entry is ignored. The sides may be below those asked for, since the
        // aspect ratio is kept, but not above.
        const std::uint8_t* tail = known->data() + known->size() - 8;
        const int w = static_cast<int>(GetU32(tail)), h = static_cast<int>(GetU32(tail + 4));
        if (w >= 1 && h >= 1 && w <= width && h <= height &&
            known->size() == 8 + static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
            outWidth = w;
            outHeight = h;
            known->resize(known->size() - 8);
            rgba = std::move(*known);
            return true;
        }
    }
    if (!RasterizeUncached(width, height, rgba, outWidth, outHeight, error)) return false;
    if (cache.enabled()) {
        std::vector<std::uint8_t> size;
        PutU32(size, static_cast<std::uint32_t>(outWidth));
        PutU32(size, static_cast<std::uint32_t>(outHeight));
        cache.Write(key, rgba, size);
    }
    return true;
}

bool Sprite::RasterizeUncached(int width, int height, std::vector<std::uint8_t>& rgba, int& outWidth, int& outHeight,
                               std::string& error) const {
    SDL_Surface* surface = RasterizeSvg(_svg, width, height, false, error);
    if (!surface) return false;
    // SDL_PIXELFORMAT_RGBA32 means the bytes R, G, B, A in that order on either endianness, which
    // is the layout the output promises.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            error = std::string("cannot be converted to RGBA (") + SDL_GetError() + ")";
            return false;
        }
        surface = converted;
    }
    outWidth = surface->w;
    outHeight = surface->h;
    const size_t row = static_cast<size_t>(outWidth) * 4;
    // The output is packed while the surface may pad its rows, so the copy goes row by row: row y
    // starts at y × row here and at y × pitch in the surface.
    rgba.resize(row * static_cast<size_t>(outHeight));
    const bool locked = SDL_MUSTLOCK(surface) ? SDL_LockSurface(surface) == 0 : true;
    if (locked) {
        const auto* src = static_cast<const std::uint8_t*>(surface->pixels);
        for (int y = 0; y < outHeight; ++y)
            std::memcpy(rgba.data() + row * static_cast<size_t>(y), src + static_cast<size_t>(surface->pitch) * static_cast<size_t>(y), row);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    // Freed before the lock result is looked at, so a failed lock does not leak the surface.
    SDL_FreeSurface(surface);
    if (!locked) {
        error = "cannot be read back after drawing";
        return false;
    }
    return true;
}

}  // namespace engine
