/*
 * Drives a headless game from a test and turns what it draws into pixels that can be checked.
 * Input, world points and screenshots go through one GameHost, and the click and screenshot
 * helpers run the frame in which their request takes effect. A screenshot goes from the renderer
 * to a file in a ShotFolder, then back into memory as a Png, so its pixels outlive the folder.
 */
#include "ShowcaseHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <system_error>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/RectTransform.h"

namespace test {

Rgb Rgb::Of(engine::Color c) {
    // Clamping comes first, so values outside 0 to 1 end at 0 or 255; 0.5 gives 127.5, which
    // rounds to 128.
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

int Rgb::DistanceTo(Rgb o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }

Png::Png(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    _pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, since a surface may pad its rows beyond w * 4 bytes. RGBA32
        // fixes the byte order as r, g, b, a on any machine; alpha is dropped.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            _pixels[static_cast<std::size_t>(y * rgba->w + x)] = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
    }
    SDL_UnlockSurface(rgba);
    // The size is set last, so the early returns above leave it at 0 and ok() false.
    _width = rgba->w;
    _height = rgba->h;
    SDL_FreeSurface(rgba);
}

Rgb Png::At(int x, int y) const {
    // A point outside reads the nearest edge pixel: x = 1280 in a picture 1280 wide reads column
    // 1279. Check ok() first, as the clamp needs at least one pixel.
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _pixels[static_cast<std::size_t>(y * _width + x)];
}

std::size_t Png::DistinctColours() const {
    std::set<int> colours;
    for (const Rgb& p : _pixels) colours.insert((p.r << 16) | (p.g << 8) | p.b);
    return colours.size();
}

ShotFolder::ShotFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skyline-showcase-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer. On failure _path
    // stays empty and the destructor removes nothing.
    if (const char* made = ::mkdtemp(pattern.data())) _path = made;
}

ShotFolder::~ShotFolder() {
    std::error_code error;
    if (!_path.empty()) std::filesystem::remove_all(_path, error);
}

void ShotFolder::Keep(const std::filesystem::path& file) {
    const char* keep = std::getenv("SKYLINE_SHOWCASE_SHOTS");
    if (!keep || !*keep) return;
    std::error_code error;
    std::filesystem::create_directories(keep, error);
    // Errors go into the code and are dropped, so a failed copy does not fail the test; a file of
    // the same name is replaced.
    std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
}

tools::HostOptions HostOptionsFor(const ShowcaseHost::Options& options) {
    tools::HostOptions host;
    host.assets = SKYLINE_TEST_ASSETS;
    host.headless = true;
    host.inMemoryPrefs = true;
    host.drawHeadless = true;
    host.scene = options.scene;
    host.frames = options.frames;
    host.screenshot = options.screenshot;
    host.width = options.width;
    host.height = options.height;
    return host;
}

ShowcaseHost::ShowcaseHost(const Options& options) : _host(HostOptionsFor(options)) { _started = _host.Start(); }

bool ShowcaseHost::Frames(int count) {
    for (int i = 0; i < count; ++i)
        if (!_host.Frame()) return false;
    return true;
}

engine::GameObject* ShowcaseHost::Find(std::string_view path) {
    if (!_started) return nullptr;
    // The active scene wins when both scenes hold the same path.
    if (engine::GameObject* go = _host.runtime().activeScene().Find(path)) return go;
    return _host.runtime().keptScene().Find(path);
}

engine::UiRect ShowcaseHost::PixelRectOf(std::string_view path) {
    const auto* rect = FindComponent<engine::RectTransform>(path);
    return rect ? rect->pixelRect() : engine::UiRect{};
}

engine::Vector2 ShowcaseHost::ScreenPointOf(std::string_view path) {
    engine::GameObject* go = Find(path);
    const engine::Camera* camera = engine::Camera::main();
    // (-1, -1) lies off the screen and marks a missing object or main camera.
    if (!go || !camera) return {-1.0f, -1.0f};
    const engine::Vector3 p = camera->WorldToScreenPoint(go->transform().position());
    return {p.x, p.y};
}

void ShowcaseHost::ClickAt(engine::Vector2 pixel) {
    // Press and release are both queued before the frame runs, so one frame handles the whole
    // click.
    _host.input().InjectPointerDown(-1, pixel);
    _host.input().InjectPointerUp(-1, pixel);
    Frames(1);
}

void ShowcaseHost::Click(std::string_view path) { ClickAt(PixelRectOf(path).center()); }

Png ShowcaseHost::Screenshot(const ShotFolder& folder, const std::string& name) {
    const std::filesystem::path file = folder.path() / name;
    bool saved = false;
    // The callback writes to a local, so it has to run within the single frame below.
    _host.renderer()->RequestScreenshot(file, [&saved](bool ok) { saved = ok; });
    Frames(1);
    if (saved) ShotFolder::Keep(file);
    return Png(file);
}

}  // namespace test
