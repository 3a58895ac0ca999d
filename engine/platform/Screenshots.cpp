/*
 * Picks the folder and file name for a new screenshot. PicturesFolder tries the candidates in
 * order through an Environment function, reading user-dirs.dirs with FromUserDirs, and makes a
 * folder only when none of the usual ones exists. NewPath joins that folder with the timestamp
 * from FileName and adds a number while the name is taken; it creates no file, so its answer holds
 * for the moment of the check.
 */
#include "engine/platform/Screenshots.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

std::optional<std::string> SystemEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so it cannot hide the later choices.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// XDG_PICTURES_DIR="$HOME/Pictures" in ~/.config/user-dirs.dirs (the usual place it is set).
std::optional<std::filesystem::path> FromUserDirs(const Screenshots::Environment& env, const std::string& home) {
    std::filesystem::path config;
    if (auto xdg = env("XDG_CONFIG_HOME")) config = *xdg;
    else if (!home.empty()) config = std::filesystem::path(home) / ".config";
    else return std::nullopt;
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so a commented-out entry is skipped; the first entry that
        // matches settles the result.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return std::nullopt;
            // With HOME=/home/player, "$HOME/Pictures" has lost its quotes above and becomes
            // "/home/player/Pictures": substr(5) drops the five characters of "$HOME".
            value = home + value.substr(5);
        }
        // A relative path is refused, as it would depend on the folder the game was started from.
        if (value.empty() || value.front() != '/') return std::nullopt;
        return std::filesystem::path(value);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path Screenshots::PicturesFolder(const Environment& environment) {
    const Environment env = environment ? environment : Environment(SystemEnvironment);
    const std::string home = env("HOME").value_or("");
    if (auto xdg = env("XDG_PICTURES_DIR"); xdg && IsFolder(*xdg)) return *xdg;
    if (auto dirs = FromUserDirs(env, home); dirs && IsFolder(*dirs)) return *dirs;
    if (!home.empty() && IsFolder(std::filesystem::path(home) / "Pictures")) return std::filesystem::path(home) / "Pictures";
    // None there yet (a fresh account): the XDG pictures folder is made, in a home that exists.
    if (IsFolder(home)) {
        // Asked again without the folder test, since here the configured folder is the one to
        // make.
        const auto dirs = FromUserDirs(env, home);
        const std::filesystem::path wanted = dirs ? *dirs : std::filesystem::path(home) / "Pictures";
        std::error_code ec;
        std::filesystem::create_directories(wanted, ec);
        if (IsFolder(wanted)) return wanted;
    }
    // The same folder the saved preferences live in.
    if (char* pref = SDL_GetPrefPath("SkylineSwing", "skyline-swing")) {
        std::filesystem::path folder = std::filesystem::path(pref) / "screenshots";
        SDL_free(pref);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (IsFolder(folder)) return folder;
    }
    return std::filesystem::current_path();
}

std::string Screenshots::FileName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d_%H-%M-%S", &local);
    return std::string("skyline-swing-") + stamp + ".png";
}

std::filesystem::path Screenshots::NewPath(const Environment& environment) {
    const std::filesystem::path folder = PicturesFolder(environment);
    const std::string name = FileName(std::time(nullptr));
    std::filesystem::path path = folder / name;
    std::error_code ec;
    // Cuts ".png" so the number goes before it: "12-30-45.png" is followed by "12-30-45-2.png",
    // then "-3".
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
        path = folder / (stem + "-" + std::to_string(n) + ".png");
    return path;
}

}  // namespace engine
