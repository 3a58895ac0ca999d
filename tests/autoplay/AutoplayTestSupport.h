/*
 * Helpers shared by the autoplay tests: a temporary folder that lives as long as its object, with
 * whole-file reading and writing, and a text form of recorded input events for comparing lists of
 * them.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/input/InputEvent.h"
#include "tools/autoplay/InputRecording.h"

namespace test {

// A fresh folder under the system temp folder, removed with all it holds.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
        // If it fails, _path stays empty and the destructor removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "skyline-autoplay-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~TempFolder() {
        std::error_code error;
        if (_path.empty()) return;
        // Owner rights come back first, so a folder that a test made read-only can still be
        // emptied. The error_code overloads report failures without throwing from a destructor.
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(_path, error);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

    // A file that cannot be opened reads as an empty string.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::filesystem::path& file, std::string_view text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

private:
    std::filesystem::path _path;
};

// One line per event, exact to the bit, so that two lists compare with a readable diff.
inline std::string Describe(const tools::RecordedEvent& e) {
    std::ostringstream s;
    s.precision(9);
    s << e.frame << " " << tools::InputRecording::KindName(e.event.kind) << " id=" << e.event.id;
    if (e.event.IsPointer()) s << " @" << e.event.position.x << "," << e.event.position.y;
    else s << " key=" << e.event.key;
    return s.str();
}

inline std::vector<std::string> Describe(const std::vector<tools::RecordedEvent>& events) {
    std::vector<std::string> lines;
    for (const auto& e : events) lines.push_back(Describe(e));
    return lines;
}

}  // namespace test
