// skyline-svgpreview: rasterises sprites the way the game does (SDL2_image, which uses nanosvg)
// and lays them out on one contact sheet PNG. It also lints each file for the SVG features
// nanosvg silently drops, because a sprite that leans on them looks fine in a browser only.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ParseArgs fills this once and the later stages only read it. The three size settings are ranked,
// not combined: TargetSize starts from scale, a fitHeight above zero replaces it, and fitBox
// replaces both.
struct Options {
    std::string outPath = "svgpreview.png";
    float scale = 1.0f;   // used when no fit is asked for
    int fitHeight = 0;    // each sprite drawn this tall (characters: 100)
    int fitBox = 0;       // longest side of each sprite fitted to this (icons: 96)
    int tilesX = 1;       // repeats side by side, to see tiling seams
    int tilesY = 1;
    int sheetWidth = 2048;
    bool labels = true;
    bool strict = false;  // lint warnings make the exit status 2
    bool lintOnly = false;
    std::vector<std::string> files;
};

// One input file on its way through the tool. LoadSprite fills the names, native size and surface,
// Layout sets the cell, and WriteSheet draws from both. Copies share the surface pointer and there
// is no destructor, so main frees each surface once, after the sheet is done.
struct Sprite {
    std::string path;
    std::string label;
    int nativeW = 0;
    int nativeH = 0;
    SDL_Surface* surface = nullptr;  // ARGB8888, null when it failed to load
    int cellX = 0;
    int cellY = 0;
    int cellW = 0;
    int cellH = 0;
};

constexpr int kPad = 12;
constexpr int kGlyphScale = 2;
// Five glyph rows of two pixels plus 8 pixels of space make 18. WriteSheet starts the text 4
// pixels into this strip, leaving 4 above and 4 below.
constexpr int kLabelH = 5 * kGlyphScale + 8;
constexpr int kChecker = 8;

// A 3x5 pixel font, enough for snake_case file names with no font library.
const char* GlyphRows(char c) {
    // Adjacent literals join into one string of 15 characters, read row by row: index 7 is row 2,
    // column 1, the middle of the crossbar in 'a'. DrawLabel relies on that length and order, and
    // lowers each character first, so capitals need no case.
    switch (c) {
    case 'a': return ".#." "#.#" "###" "#.#" "#.#";
    case 'b': return "##." "#.#" "##." "#.#" "##.";
    case 'c': return ".##" "#.." "#.." "#.." ".##";
    case 'd': return "##." "#.#" "#.#" "#.#" "##.";
    case 'e': return "###" "#.." "##." "#.." "###";
    case 'f': return "###" "#.." "##." "#.." "#..";
    case 'g': return ".##" "#.." "#.#" "#.#" ".##";
    case 'h': return "#.#" "#.#" "###" "#.#" "#.#";
    case 'i': return "###" ".#." ".#." ".#." "###";
    case 'j': return "..#" "..#" "..#" "#.#" ".#.";
    case 'k': return "#.#" "#.#" "##." "#.#" "#.#";
    case 'l': return "#.." "#.." "#.." "#.." "###";
    case 'm': return "#.#" "###" "###" "#.#" "#.#";
    case 'n': return "##." "#.#" "#.#" "#.#" "#.#";
    case 'o': return ".#." "#.#" "#.#" "#.#" ".#.";
    case 'p': return "##." "#.#" "##." "#.." "#..";
    case 'q': return ".#." "#.#" "#.#" "##." ".##";
    case 'r': return "##." "#.#" "##." "#.#" "#.#";
    case 's': return ".##" "#.." ".#." "..#" "##.";
    case 't': return "###" ".#." ".#." ".#." ".#.";
    case 'u': return "#.#" "#.#" "#.#" "#.#" "###";
    case 'v': return "#.#" "#.#" "#.#" "#.#" ".#.";
    case 'w': return "#.#" "#.#" "###" "###" "#.#";
    case 'x': return "#.#" "#.#" ".#." "#.#" "#.#";
    case 'y': return "#.#" "#.#" ".#." ".#." ".#.";
    case 'z': return "###" "..#" ".#." "#.." "###";
    case '0': return "###" "#.#" "#.#" "#.#" "###";
    case '1': return ".#." "##." ".#." ".#." "###";
    case '2': return "##." "..#" ".#." "#.." "###";
    case '3': return "##." "..#" ".#." "..#" "##.";
    case '4': return "#.#" "#.#" "###" "..#" "..#";
    case '5': return "###" "#.." "##." "..#" "##.";
    case '6': return ".##" "#.." "###" "#.#" "###";
    case '7': return "###" "..#" ".#." ".#." ".#.";
    case '8': return "###" "#.#" "###" "#.#" "###";
    case '9': return "###" "#.#" "###" "..#" "##.";
    case '_': return "..." "..." "..." "..." "###";
    case '.': return "..." "..." "..." "..." ".#.";
    case '-': return "..." "..." "###" "..." "...";
    default: return "...............";
    }
}

// Accepts whole numbers from 1 to 16384 and otherwise leaves out untouched. The tests on end
// reject "abc", where nothing was read, and "96px", where text is left over. strtol clamps a
// number too large for long, which then fails the upper limit.
bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v <= 0 || v > 16384) return false;
    out = static_cast<int>(v);
    return true;
}

void PrintUsage() {
    std::puts(
        "usage: skyline-svgpreview [options] file.svg...\n"
        "  -o FILE       contact sheet to write (default svgpreview.png)\n"
        "  -s SCALE      draw every sprite at SCALE x its own size (default 1)\n"
        "  -H PX         draw every sprite PX tall (characters: -H 100)\n"
        "  -b PX         fit every sprite's longest side to PX (icons: -b 96)\n"
        "  -t CxR        repeat each sprite C across and R down, to check tiling seams\n"
        "  -w PX         sheet width before wrapping (default 2048)\n"
        "  --no-labels   leave out the file names under the sprites\n"
        "  --lint        only check the files, write no sheet\n"
        "  --strict      exit 2 when any lint warning was printed\n"
        "Exit: 0 ok, 1 a file failed to load or the sheet failed to write, 2 lint (with --strict).");
}

// Returns false for an unknown option, a bad or missing value, or an empty file list; main then
// prints the usage and exits 1. Options and files may be mixed, and a repeated option overwrites
// the earlier value.
bool ParseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it and it is not
        // parsed again as an option or file.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "-h" || a == "--help") {
            PrintUsage();
            std::exit(0);
        } else if (a == "-o") {
            const char* v = next();
            if (!v) return false;
            opt.outPath = v;
        } else if (a == "-s") {
            const char* v = next();
            if (!v) return false;
            opt.scale = std::strtof(v, nullptr);
            // The range test is negated so that NaN, which fails both comparisons, is rejected
            // too. Text that is no number gives 0 and is refused as well.
            if (!(opt.scale > 0.0f && opt.scale <= 16.0f)) return false;
        } else if (a == "-H") {
            const char* v = next();
            if (!v || !ParseInt(v, opt.fitHeight)) return false;
        } else if (a == "-b") {
            const char* v = next();
            if (!v || !ParseInt(v, opt.fitBox)) return false;
        } else if (a == "-w") {
            const char* v = next();
            if (!v || !ParseInt(v, opt.sheetWidth)) return false;
        } else if (a == "-t") {
            const char* v = next();
            // Both numbers must be read: "3x2" means 3 across and 2 down, while "3" converts only
            // one and is refused. The limits cap a sprite at 64 copies.
            if (!v || std::sscanf(v, "%dx%d", &opt.tilesX, &opt.tilesY) != 2 || opt.tilesX < 1 ||
                opt.tilesY < 1 || opt.tilesX > 8 || opt.tilesY > 8)
                return false;
        } else if (a == "--no-labels") {
            opt.labels = false;
        } else if (a == "--lint") {
            opt.lintOnly = true;
        } else if (a == "--strict") {
            opt.strict = true;
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else {
            opt.files.push_back(a);
        }
    }
    return !opt.files.empty();
}

bool ReadFile(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes unchanged, so the size Lint checks is the file's own. An empty
    // file still counts as read; Lint then reports that it has no root element.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Value of attr="..." inside one tag's text, empty when missing.
std::string AttrValue(const std::string& tag, const std::string& attr) {
    // The leading space is part of the key so that "width" does not match inside "stroke-width".
    // The second try covers an attribute at the start of a line.
    std::string key = " " + attr + "=\"";
    size_t at = tag.find(key);
    if (at == std::string::npos) {
        key = "\n" + attr + "=\"";
        at = tag.find(key);
    }
    if (at == std::string::npos) return {};
    size_t start = at + key.size();
    size_t end = tag.find('"', start);
    return end == std::string::npos ? std::string{} : tag.substr(start, end - start);
}

int Warn(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), what.c_str());
    return 1;
}

// Checks what nanosvg would drop or misread; returns the number of warnings.
int Lint(const std::string& path, const std::string& svg, int& width, int& height) {
    // These are plain text searches without an XML parser, so a match inside an XML comment counts
    // too. width and height are written only once a root element is found, so the caller must
    // start them at 0 to notice that case.
    int warnings = 0;
    static const char* kDroppedTags[] = {"text",   "tspan",   "textPath", "filter", "mask",
                                         "clipPath", "pattern", "image",  "use",    "symbol",
                                         "style",  "foreignObject", "marker", "font", "metadata"};
    for (const char* tag : kDroppedTags) {
        std::string open = std::string("<") + tag;
        for (size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
            // The next character must end the tag name, or "<text" would also match "<textPath".
            // The '>' stands in when the file ends right here. One warning per tag name is given,
            // however often it occurs.
            char after = at + open.size() < svg.size() ? svg[at + open.size()] : '>';
            if (after == ' ' || after == '>' || after == '/' || after == '\n' || after == '\t') {
                warnings += Warn(path, std::string("<") + tag + "> is not drawn by nanosvg");
                break;
            }
        }
    }
    // These are fragments, not full names: "href=" has no leading space so that it also finds
    // "xlink:href=", and " font-" covers font-size and its relatives.
    static const char* kDroppedAttrs[] = {" class=", " font-", "href=", " mask=", " filter=",
                                          " clip-path=", "inkscape:", "sodipodi:", "rgba(", "hsl("};
    for (const char* attr : kDroppedAttrs) {
        if (svg.find(attr) != std::string::npos)
            warnings += Warn(path, std::string("uses '") + attr + "' which nanosvg ignores or misreads");
    }

    size_t svgAt = svg.find("<svg");
    size_t svgEnd = svgAt == std::string::npos ? svgAt : svg.find('>', svgAt);
    if (svgEnd == std::string::npos) {
        warnings += Warn(path, "no <svg> root element");
        return warnings;
    }
    std::string root = svg.substr(svgAt, svgEnd - svgAt);
    std::string w = AttrValue(root, "width");
    std::string h = AttrValue(root, "height");
    std::string vb = AttrValue(root, "viewBox");
    // atoi reads the leading digits, so "64px" gives 64, while a missing or non-numeric value
    // gives 0 and is reported.
    width = std::atoi(w.c_str());
    height = std::atoi(h.c_str());
    if (width <= 0 || height <= 0) warnings += Warn(path, "root needs width and height in px");
    float vx = -1, vy = -1, vw = -1, vh = -1;
    // The viewBox must start at 0 0 and match the size after rounding, so that one drawing unit is
    // one pixel at native size. For a 64 x 64 root, "0 0 64 64" passes; "0 0 128 128" or no
    // viewBox warns.
    if (std::sscanf(vb.c_str(), "%f %f %f %f", &vx, &vy, &vw, &vh) != 4 || vx != 0.0f ||
        vy != 0.0f || std::lround(vw) != width || std::lround(vh) != height)
        warnings += Warn(path, "viewBox should be \"0 0 " + std::to_string(width) + " " +
                                   std::to_string(height) + "\", found \"" + vb + "\"");

    // A fill="url(#x)" whose gradient is missing renders as nothing at all.
    std::set<std::string> ids;
    // The search text is five characters long, so at + 5 is where the name starts: id="sky" adds
    // sky. All ids are collected before any reference is checked, because a gradient may be
    // defined after its first use.
    for (size_t at = svg.find(" id=\""); at != std::string::npos; at = svg.find(" id=\"", at + 1)) {
        size_t end = svg.find('"', at + 5);
        if (end != std::string::npos) ids.insert(svg.substr(at + 5, end - at - 5));
    }
    for (size_t at = svg.find("url(#"); at != std::string::npos; at = svg.find("url(#", at + 1)) {
        size_t end = svg.find(')', at);
        if (end == std::string::npos) break;
        std::string id = svg.substr(at + 5, end - at - 5);
        if (!ids.count(id)) warnings += Warn(path, "url(#" + id + ") has no matching id");
    }
    // nanosvg reads a bare "1" in bounding-box gradients as 1 px, not 100%: the gradient collapses.
    for (const char* kind : {"<linearGradient", "<radialGradient"}) {
        for (size_t at = svg.find(kind); at != std::string::npos; at = svg.find(kind, at + 1)) {
            size_t end = svg.find('>', at);
            if (end == std::string::npos) break;
            std::string tag = svg.substr(at, end - at);
            // In user space plain numbers are the right unit, so only bounding-box gradients, the
            // SVG default, go on to the coordinate check.
            if (AttrValue(tag, "gradientUnits") == "userSpaceOnUse") continue;
            for (const char* coord : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}) {
                std::string v = AttrValue(tag, coord);
                // Zero means the same in pixels and percent, so it passes. x2="1" or "0.5" warns
                // and "100%" does not. The first bad coordinate ends the check, giving at most one
                // warning per gradient.
                if (!v.empty() && v.find('%') == std::string::npos && std::strtof(v.c_str(), nullptr) != 0.0f) {
                    warnings += Warn(path, "gradient " + AttrValue(tag, "id") + " " + coord + "=\"" + v +
                                               "\": write bounding-box coordinates as percentages");
                    break;
                }
            }
        }
    }
    if (svg.size() > 16 * 1024)
        warnings += Warn(path, "file is " + std::to_string(svg.size() / 1024) + " KB; keep sprites small");
    return warnings;
}

// Renders the vectors directly at the target size, which keeps edges sharper than scaling pixels
// afterwards. The caller owns the returned surface; null means that some step failed.
SDL_Surface* Rasterise(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    // The SVG loader leaves the stream open, so it is closed here before the result is tested, on
    // success and failure alike.
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    // PrintBounds expects 32-bit pixels with alpha in the top byte, so whatever format the loader
    // chose is converted. The result is a new surface, which is why raw is freed.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argb;
}

// Bounding box of pixels that are not (almost) transparent: shows where feet, edges and pivots land.
void PrintBounds(const Sprite& s) {
    SDL_Surface* surf = s.surface;
    // The box starts inside out, minima at the size and maxima at -1, so the first visible pixel
    // sets all four. An x1 still at -1 afterwards means no pixel passed.
    int x0 = surf->w, y0 = surf->h, x1 = -1, y1 = -1;
    SDL_LockSurface(surf);
    for (int y = 0; y < surf->h; ++y) {
        // Rows lie pitch bytes apart, which can be more than four times the width, so the step is
        // taken on a byte pointer before the cast.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surf->pixels) + y * surf->pitch);
        for (int x = 0; x < surf->w; ++x) {
            if ((row[x] >> 24) > 16) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    SDL_UnlockSurface(surf);
    if (x1 < 0)
        std::printf("%s: %dx%d drawn %dx%d, fully transparent\n", s.path.c_str(), s.nativeW, s.nativeH,
                    surf->w, surf->h);
    else
        std::printf("%s: %dx%d drawn %dx%d, opaque x %d..%d y %d..%d\n", s.path.c_str(), s.nativeW,
                    s.nativeH, surf->w, surf->h, x0, x1, y0, y1);
}

void FillRect(SDL_Surface* sheet, int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(sheet, &r, colour);
}

void DrawChecker(SDL_Surface* sheet, int x, int y, int w, int h) {
    Uint32 light = SDL_MapRGB(sheet->format, 0xa6, 0xa6, 0xa6);
    Uint32 dark = SDL_MapRGB(sheet->format, 0x74, 0x74, 0x74);
    // Squares are clipped at the right and bottom edges: a width of 20 gives 8, 8 and 4 pixels, so
    // nothing spills into the padding.
    for (int cy = 0; cy < h; cy += kChecker) {
        for (int cx = 0; cx < w; cx += kChecker) {
            bool odd = ((cx / kChecker) + (cy / kChecker)) % 2 != 0;
            FillRect(sheet, x + cx, y + cy, std::min(kChecker, w - cx), std::min(kChecker, h - cy),
                     odd ? dark : light);
        }
    }
}

void DrawLabel(SDL_Surface* sheet, int x, int y, int maxW, const std::string& text) {
    Uint32 ink = SDL_MapRGB(sheet->format, 0x14, 0x1c, 0x38);
    // Three columns plus one of space, doubled, make 8 pixels per character. Layout computes
    // labelW with the same factor, so the two must change together.
    int advance = 4 * kGlyphScale;
    for (size_t i = 0; i < text.size(); ++i) {
        int gx = x + static_cast<int>(i) * advance;
        // Only whole glyphs are drawn. In a cell 260 wide the last one starts at 248, since 248 +
        // 6 fits and 256 + 6 does not, so 32 characters show.
        if (gx + 3 * kGlyphScale > x + maxW) break;
        // The cast matters because tolower is undefined for most negative values, and bytes of
        // non-ASCII names can be negative as plain char.
        const char* rows = GlyphRows(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
        for (int bit = 0; bit < 15 && rows[bit]; ++bit) {
            if (rows[bit] == '#')
                FillRect(sheet, gx + (bit % 3) * kGlyphScale, y + (bit / 3) * kGlyphScale, kGlyphScale,
                         kGlyphScale, ink);
        }
    }
}

std::string LabelFor(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0) name.resize(name.size() - 4);
    return name;
}

void TargetSize(const Options& opt, int nativeW, int nativeH, int& w, int& h) {
    // A 200 x 100 sprite becomes 400 x 200 with scale 2, 200 x 100 with fitHeight 100, and 96 x 48
    // with fitBox 96. LoadSprite has already refused sizes of 0, so neither division meets a zero.
    float s = opt.scale;
    if (opt.fitHeight > 0) s = static_cast<float>(opt.fitHeight) / static_cast<float>(nativeH);
    if (opt.fitBox > 0) s = static_cast<float>(opt.fitBox) / static_cast<float>(std::max(nativeW, nativeH));
    w = std::max(1, static_cast<int>(std::lround(nativeW * s)));
    h = std::max(1, static_cast<int>(std::lround(nativeH * s)));
}

// Shelf packing: left to right, wrapping at the sheet width.
void Layout(std::vector<Sprite>& sprites, const Options& opt, int& sheetW, int& sheetH) {
    // Three cells 900 wide with a limit of 2048: two start at x 12 and 924, and the third would
    // need 1836 + 900 + 12 = 2748, so it wraps. The sheet becomes 1836 wide, right padding
    // included.
    int x = kPad, y = kPad, rowH = 0;
    sheetW = 0;
    for (Sprite& s : sprites) {
        // A failed sprite gets the 64-pixel square that WriteSheet paints in its place; the two
        // sizes must agree.
        int imgW = s.surface ? s.surface->w * opt.tilesX : 64;
        int imgH = s.surface ? s.surface->h * opt.tilesY : 64;
        int labelW = opt.labels ? static_cast<int>(s.label.size()) * 4 * kGlyphScale : 0;
        // A label may widen the cell of a narrow sprite, but only up to 260 pixels; DrawLabel cuts
        // off the rest.
        s.cellW = std::max(imgW, std::min(labelW, 260));
        s.cellH = imgH + (opt.labels ? kLabelH : 0);
        // Testing x > kPad keeps a cell wider than the limit from wrapping out of an empty row. It
        // stays there and widens the sheet instead.
        if (x > kPad && x + s.cellW + kPad > opt.sheetWidth) {
            x = kPad;
            y += rowH + kPad;
            rowH = 0;
        }
        s.cellX = x;
        s.cellY = y;
        x += s.cellW + kPad;
        rowH = std::max(rowH, s.cellH);
        sheetW = std::max(sheetW, x);
    }
    sheetH = y + rowH + kPad;
}

// Reads, lints and rasterises one file; counts what went wrong.
Sprite LoadSprite(const std::string& path, const Options& opt, int& failures, int& warnings) {
    Sprite s;
    s.path = path;
    s.label = LabelFor(path);
    std::string svg;
    if (!ReadFile(path, svg)) {
        std::fprintf(stderr, "%s: error: cannot read\n", path.c_str());
        ++failures;
        return s;
    }
    // Besides counting warnings, Lint supplies the native size that drawing depends on, so it has
    // to run first in every mode.
    warnings += Lint(path, svg, s.nativeW, s.nativeH);
    if (s.nativeW <= 0 || s.nativeH <= 0) {
        std::fprintf(stderr, "%s: error: no usable width and height, not drawn\n", path.c_str());
        ++failures;
        return s;
    }
    // The surface stays null here without counting as a failure; main skips WriteSheet in this
    // mode, which would paint these sprites as failed.
    if (opt.lintOnly) return s;
    int w = 0, h = 0;
    TargetSize(opt, s.nativeW, s.nativeH, w, h);
    s.surface = Rasterise(svg, w, h);
    if (!s.surface) {
        std::fprintf(stderr, "%s: error: nanosvg could not rasterise it: %s\n", path.c_str(), SDL_GetError());
        ++failures;
    } else {
        PrintBounds(s);
    }
    return s;
}

bool WriteSheet(std::vector<Sprite>& sprites, const Options& opt) {
    int sheetW = 0, sheetH = 0;
    Layout(sprites, opt, sheetW, sheetH);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) {
        std::fprintf(stderr, "cannot make a %dx%d sheet: %s\n", sheetW, sheetH, SDL_GetError());
        return false;
    }
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 0x80, 0x80, 0x80));
    Uint32 missing = SDL_MapRGB(sheet->format, 0xe0, 0x20, 0x60);
    for (const Sprite& s : sprites) {
        if (s.surface) {
            int w = s.surface->w * opt.tilesX, h = s.surface->h * opt.tilesY;
            // The checkerboard is drawn once under the whole tiled area, so its pattern runs
            // unbroken across the seams and does not hide or fake one.
            DrawChecker(sheet, s.cellX, s.cellY, w, h);
            SDL_SetSurfaceBlendMode(s.surface, SDL_BLENDMODE_BLEND);
            for (int ty = 0; ty < opt.tilesY; ++ty) {
                for (int tx = 0; tx < opt.tilesX; ++tx) {
                    SDL_Rect dst{s.cellX + tx * s.surface->w, s.cellY + ty * s.surface->h, s.surface->w, s.surface->h};
                    SDL_BlitSurface(s.surface, nullptr, sheet, &dst);
                }
            }
        } else {
            FillRect(sheet, s.cellX, s.cellY, 64, 64, missing);  // a loud hole where a sprite failed
        }
        if (opt.labels) DrawLabel(sheet, s.cellX, s.cellY + s.cellH - kLabelH + 4, s.cellW, s.label);
    }
    bool ok = IMG_SavePNG(sheet, opt.outPath.c_str()) == 0;
    if (ok)
        std::printf("wrote %s (%dx%d, %zu sprites)\n", opt.outPath.c_str(), sheetW, sheetH, sprites.size());
    else
        std::fprintf(stderr, "cannot write %s: %s\n", opt.outPath.c_str(), SDL_GetError());
    SDL_FreeSurface(sheet);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseArgs(argc, argv, opt)) {
        PrintUsage();
        return 1;
    }
    // No SDL subsystem is requested, since the work is done on surfaces in memory and needs no
    // window or display.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(0);

    int failures = 0;
    int warnings = 0;
    std::vector<Sprite> sprites;
    for (const std::string& path : opt.files) sprites.push_back(LoadSprite(path, opt, failures, warnings));
    // The sheet is written even when some files failed, with their holes visible, and a failed
    // write counts as one more failure.
    if (!opt.lintOnly && !WriteSheet(sprites, opt)) ++failures;

    for (Sprite& s : sprites) SDL_FreeSurface(s.surface);
    IMG_Quit();
    SDL_Quit();
    // Failures outrank lint: a run with both exits 1, so 2 means that warnings were the only
    // trouble.
    if (failures > 0) return 1;
    if (opt.strict && warnings > 0) return 2;
    return 0;
}
