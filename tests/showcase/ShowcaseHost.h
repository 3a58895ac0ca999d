#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"
#include "tools/host/GameHost.h"

namespace test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    static Rgb Of(engine::Color c);
    // The largest difference of one channel.
    int DistanceTo(Rgb other) const;
    bool Bright(int threshold = 220) const { return r >= threshold && g >= threshold && b >= threshold; }
};

// A PNG read back with SDL_image, as RGB rows top to bottom.
class Png {
public:
    explicit Png(const std::filesystem::path& file);
    bool ok() const { return _width > 0; }
    int width() const { return _width; }
    int height() const { return _height; }
    Rgb At(int x, int y) const;
    Rgb At(engine::Vector2 pixel) const { return At(static_cast<int>(pixel.x), static_cast<int>(pixel.y)); }
    std::size_t DistinctColours() const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<Rgb> _pixels;
};

// A fresh folder under the system temp folder, removed with what it holds. When
// SKYLINE_SHOWCASE_SHOTS names a folder, screenshots are copied there too, to be looked at.
class ShotFolder {
public:
    ShotFolder();
    ~ShotFolder();
    ShotFolder(const ShotFolder&) = delete;
    ShotFolder& operator=(const ShotFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }
    // Copies a written screenshot to SKYLINE_SHOWCASE_SHOTS, if set.
    static void Keep(const std::filesystem::path& file);

private:
    std::filesystem::path _path;
};

// The whole game started headless on one scene, drawn into an offscreen target, with
// in-memory preferences; input goes in through the engine's injection, one frame at a time.
class ShowcaseHost {
public:
    struct Options {
        std::string scene = "";
        int width = 1280;
        int height = 720;
        std::int64_t frames = -1;  // -1: as many as the test runs
        std::optional<std::filesystem::path> screenshot = std::nullopt;
    };
    explicit ShowcaseHost(const Options& options);

    bool started() const { return _started; }
    tools::GameHost& host() { return _host; }

    // Runs frames; false once the host stops (frame budget spent).
    bool Frames(int count);
    // Runs frames until the condition holds; false if it did not within maxFrames.
    template <class Condition>
    bool FramesUntil(Condition condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            if (!Frames(1)) return false;
        }
        return condition();
    }

    // An object of the active scene, or of the kept one (the run-long managers), by path.
    engine::GameObject* Find(std::string_view path);
    template <class T>
    T* FindComponent(std::string_view path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The last laid-out pixel rect of a UI object (empty when it has none).
    engine::UiRect PixelRectOf(std::string_view path);
    // Where a world object's origin lands on the screen, in pixels.
    engine::Vector2 ScreenPointOf(std::string_view path);

    // A mouse press and release at a pixel, handled at the start of the next frame (which runs).
    void ClickAt(engine::Vector2 pixel);
    // The same at the centre of a UI object.
    void Click(std::string_view path);

    // Draws the next frame into a PNG in `folder` and reads it back.
    Png Screenshot(const ShotFolder& folder, const std::string& name);

private:
    tools::GameHost _host;
    bool _started = false;
};

tools::HostOptions HostOptionsFor(const ShowcaseHost::Options& options);

}  // namespace test
