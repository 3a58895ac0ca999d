#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Where F12 screenshots go.
class Screenshots {
public:
    // Reads an environment variable (tests pass their own).
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // The first existing folder of: $XDG_PICTURES_DIR, the XDG_PICTURES_DIR line of
    // user-dirs.dirs, ~/Pictures; else the user-dirs.dirs one or ~/Pictures made in a home that
    // exists; else "screenshots" in the game's SDL pref folder (made if missing).
    static std::filesystem::path PicturesFolder(const Environment& environment = {});
    // "skyline-swing-2024-05-01_12-30-45.png", in local time.
    static std::string FileName(std::time_t when);
    // A file in the pictures folder that does not exist yet (a suffix when two land in one second).
    static std::filesystem::path NewPath(const Environment& environment = {});
};

}  // namespace engine
