#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

class SdlRenderBackend;

// How the game window opens.
struct WindowSettings {
    std::string title = "Skyline Swing";
    // In screen points; a high-DPI screen gives more pixels (see Window::pixelWidth).
    int width = 1280;
    int height = 720;
    // Desktop fullscreen (the screen's own mode, no mode switch).
    bool fullscreen = false;
    // Where the window goes, in screen points; centred when not given.
    std::optional<int> x;
    std::optional<int> y;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;

    static constexpr int kMinSide = 160;
    static constexpr int kMaxSide = 16384;
    // "1280x720" (also "1280X720"); false for anything else or sides outside kMinSide..kMaxSide.
    static bool ParseSize(std::string_view text, int& width, int& height);
};

// The SDL window and the renderer that draws into it.
class Window {
public:
    // Initialises SDL video. nullptr and `error` when no window (or no renderer at all) can be had.
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);
    // Driver settings that only the process environment carries. Call first in main, before any
    // thread starts (setenv is not safe beside a running getenv); a setting the player made wins.
    static void SetDriverDefaults();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return _window; }
    SdlRenderBackend& backend() const { return *_backend; }

    // What was last asked for: without a window manager SDL's own flag does not always follow.
    bool fullscreen() const { return _fullscreen; }
    // Leaving full screen puts the window back where and as big as it was before.
    void SetFullscreen(bool fullscreen);
    // F11.
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }

    // The window's place and size when not in full screen (what is remembered between starts).
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Placement windowedPlacement() const;

    // The window's icon from an SVG file, drawn at 128 px. False (and a warning) when it cannot be read.
    bool SetIcon(const std::filesystem::path& svgFile);
    bool hasIcon() const { return _hasIcon; }

    // In screen points (what window and mouse events report).
    int width() const;
    int height() const;
    // In pixels (what the renderer draws and the camera maps to).
    int pixelWidth() const;
    int pixelHeight() const;
    // A point from window events (mouse, touch in points) to output pixels.
    Vector2 PointsToPixels(Vector2 point) const;

private:
    Window() = default;
    Placement CurrentPlacement() const;

    SDL_Window* _window = nullptr;
    std::unique_ptr<SdlRenderBackend> _backend;
    bool _fullscreen = false;
    bool _hasIcon = false;
    bool _bareFullscreen = false;  // full screen as a borderless window (no window manager)
    Placement _windowed;  // before full screen
};

}  // namespace engine
