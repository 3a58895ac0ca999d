#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The window's size, place and full-screen state, kept between starts in a small file of its own
// beside the save (not in the save: erasing the progress keeps the window where it was).
struct WindowState {
    int x = 0;
    int y = 0;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;

    // window.json in the game's data folder; empty when there is none.
    static std::filesystem::path DefaultPath();
    // Nothing when the file is missing; nothing and `error` when it cannot be read or makes no sense.
    static std::optional<WindowState> Load(const std::filesystem::path& file, std::string& error);
    // False and `error` when it cannot be written.
    bool Save(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace engine
