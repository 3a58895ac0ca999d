/*
 * Keeps the window's place, size and full-screen flag between runs as a small JSON object. Load
 * accepts the file whole or not at all, checking types and ranges before it returns a state, and
 * Save writes the same five keys that Load requires.
 */
#include "engine/platform/WindowState.h"

#include <SDL.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace {
constexpr int kMinSide = 160;
constexpr int kMaxSide = 16384;
constexpr int kMaxOffset = 1 << 20;  // far outside any desktop
}  // namespace

std::filesystem::path WindowState::DefaultPath() {
    char* folder = SDL_GetPrefPath("SkylineSwing", "skyline-swing");
    if (!folder) return {};
    std::filesystem::path path = std::filesystem::path(folder) / "window.json";
    SDL_free(folder);
    return path;
}

std::optional<WindowState> WindowState::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // A missing file gives no state and leaves `error` alone, which lets a caller tell a first
    // start from a damaged file.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file);
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    WindowState s;
    const auto number = [&](const char* key, int& out, int low, int high) {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_number_integer()) return false;
        // Checked as long long before narrowing, so 5000000000 is refused rather than cut down to
        // an int that might pass.
        const auto v = it->get<long long>();
        if (v < low || v > high) return false;
        out = static_cast<int>(v);
        return true;
    };
    const auto flag = doc.find("fullscreen");
    if (!number("width", s.width, kMinSide, kMaxSide) || !number("height", s.height, kMinSide, kMaxSide) ||
        !number("x", s.x, -kMaxOffset, kMaxOffset) || !number("y", s.y, -kMaxOffset, kMaxOffset) ||
        flag == doc.end() || !flag->is_boolean()) {
        error = file.string() + ": expected width and height (160 to 16384), x, y and fullscreen";
        return std::nullopt;
    }
    s.fullscreen = flag->get<bool>();
    return s;
}

bool WindowState::Save(const std::filesystem::path& file, std::string& error) const {
    const nlohmann::json doc = {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    std::ofstream out(file, std::ios::trunc);
    out << doc.dump(2) << "\n";
    // Closing flushes the buffer, so a write that fails this late still shows in the stream state
    // tested below.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
