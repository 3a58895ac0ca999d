/*
 * Opens the game window through SDL, keeps its renderer and moves it in and out of full screen.
 * Create starts SDL video, makes the window and then the backend, and the destructor undoes this
 * in reverse. SetFullscreen has two routes: SDL's own desktop full screen, and a borderless window
 * over the display when NoWindowManager finds nobody to act on the request. `_windowed` holds the
 * place and size to go back to, and a failed switch leaves `_fullscreen` as it was. Window sizes
 * from SDL are in screen points, those from the backend in pixels, and PointsToPixels scales
 * between them.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

#ifdef SKYLINE_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderBackend.h"

namespace engine {
namespace {
}  // namespace

bool WindowSettings::ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    // Something must stand on both sides of the x, so "x720" and "1280x" fail here.
    if (x == std::string_view::npos || x == 0 || x + 1 >= text.size()) return false;
    int w = 0, h = 0;
    const auto first = std::from_chars(text.data(), text.data() + x, w);
    const auto second = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // from_chars stops at the first character it cannot use, so the end pointer must have reached
    // the end of each part: "1280x720p" stops at the p and is refused.
    if (first.ec != std::errc{} || first.ptr != text.data() + x) return false;
    if (second.ec != std::errc{} || second.ptr != text.data() + text.size()) return false;
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return false;
    // The caller's values change only once both sides have passed.
    width = w;
    height = h;
    return true;
}

void Window::SetDriverDefaults() {
    // Without a GPU, Mesa's llvmpipe draws, and it compiles each vertex shader kind with LLVM:
    // tens of ms of the first frame on a cold shader cache, for the few hundred vertices a frame
    // of ours has, which its interpreter shades as fast. Drivers for GPUs do not read this.
    setenv("DRAW_USE_LLVM", "0", 0);
}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // A place remembered on a display that is gone: centred on the first one instead.
    std::optional<int> x = settings.x, y = settings.y;
    if (x && y) {
        // At least 64 by 64 points must lie on one display. A window at x 1900 on a lone display
        // 1920 wide overlaps it by 20, so both coordinates are dropped.
        const SDL_Rect wanted{*x, *y, settings.width, settings.height};
        bool visible = false;
        for (int d = 0; d < SDL_GetNumVideoDisplays() && !visible; ++d) {
            SDL_Rect bounds, overlap;
            visible = SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&wanted, &bounds, &overlap) &&
                      overlap.w >= 64 && overlap.h >= 64;
        }
        if (!visible) x = y = std::nullopt;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> window(new Window());
    window->_window = SDL_CreateWindow(settings.title.c_str(), x.value_or(SDL_WINDOWPOS_CENTERED),
                                       y.value_or(SDL_WINDOWPOS_CENTERED), settings.width, settings.height, flags);
    if (!window->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // Balances SDL_InitSubSystem here because the destructor skips its own quit when `_window`
        // is null.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->_window, WindowSettings::kMinSide, WindowSettings::kMinSide);
    window->_fullscreen = settings.fullscreen;
    window->_windowed = {x.value_or(0), y.value_or(0), settings.width, settings.height};
    // A coordinate left to SDL was stored as 0 above; the place SDL reports replaces it.
    if (!x || !y) SDL_GetWindowPosition(window->_window, &window->_windowed.x, &window->_windowed.y);
    window->_backend = SdlRenderBackend::CreateForWindow(window->_window, settings.vsync, error);
    if (!window->_backend) return nullptr;  // the destructor closes the window
    return window;
}

Window::~Window() {
    // The backend goes first, while the window its renderer draws into still exists.
    _backend.reset();
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Window::SetIcon(const std::filesystem::path& svgFile) {
    SDL_RWops* rw = SDL_RWFromFile(svgFile.string().c_str(), "rb");
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 128, 128) : nullptr;
    // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the picture
    // loaded.
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        Log::Warning("no window icon from " + svgFile.string() + ": " + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
    _hasIcon = true;
    return true;
}

namespace {
// Whether a window manager runs on the window's X display. Without one nobody acts on SDL's
// full-screen request: the window stays as it was while SDL believes it covers the screen.
bool NoWindowManager(SDL_Window* window) {
#ifdef SKYLINE_HAVE_X11
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo requires the caller's version to be filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // With True, XInternAtom looks the name up without creating it: None means the X server does
    // not know the name, so no window manager has announced itself with it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    // The atom can outlive a window manager that has quit, so the root window must also hold the
    // property now, as one window id.
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return !found;
#else
    (void)window;
    return false;
#endif
}
}  // namespace

Window::Placement Window::CurrentPlacement() const {
    Placement p;
    SDL_GetWindowPosition(_window, &p.x, &p.y);
    SDL_GetWindowSize(_window, &p.width, &p.height);
    return p;
}

// During full screen the live size would be that of the screen, so the saved placement is given
// instead.
Window::Placement Window::windowedPlacement() const { return _fullscreen ? _windowed : CurrentPlacement(); }

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == _fullscreen) return;
    // Read before the window changes; the early return above keeps a repeated request from
    // overwriting it with the full-screen size.
    if (fullscreen) _windowed = CurrentPlacement();
    // With no window manager, full screen is a borderless window over the whole display.
    if (_bareFullscreen || (fullscreen && NoWindowManager(_window))) {
        // `_bareFullscreen` sends the way out along the same route as the way in, even if a window
        // manager has started since.
        if (fullscreen) {
            SDL_Rect bounds{};
            const int display = SDL_GetWindowDisplayIndex(_window);
            if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) {
                Log::Warning(std::string("cannot change fullscreen: ") + SDL_GetError());
                return;
            }
            SDL_SetWindowBordered(_window, SDL_FALSE);
            SDL_SetWindowPosition(_window, bounds.x, bounds.y);
            SDL_SetWindowSize(_window, bounds.w, bounds.h);
            SDL_RaiseWindow(_window);
            _bareFullscreen = true;
        } else {
            SDL_SetWindowBordered(_window, SDL_TRUE);
            SDL_SetWindowSize(_window, _windowed.width, _windowed.height);
            SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
            _bareFullscreen = false;
        }
        _fullscreen = fullscreen;
        return;
    }
    if (SDL_SetWindowFullscreen(_window, fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u) != 0) {
        Log::Warning(std::string("cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    _fullscreen = fullscreen;
    if (fullscreen) return;
    // Without a window manager nobody gives the window its old size back.
    if (_windowed.width >= WindowSettings::kMinSide && _windowed.height >= WindowSettings::kMinSide)
        SDL_SetWindowSize(_window, _windowed.width, _windowed.height);
    SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return h;
}

int Window::pixelWidth() const { return _backend->Width(); }
int Window::pixelHeight() const { return _backend->Height(); }

// A window 1280 points wide drawn with 2560 pixels turns x 100 into 200. With no size to divide
// by, the point comes back unscaled.
Vector2 Window::PointsToPixels(Vector2 point) const {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return point;
    return {point.x * static_cast<float>(pixelWidth()) / static_cast<float>(w),
            point.y * static_cast<float>(pixelHeight()) / static_cast<float>(h)};
}

}  // namespace engine
