#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace fuzz {

// The shipped assets: what a document under test may refer to (sprites, sounds, templates).
std::filesystem::path AssetRoot();

// Silences the log (every bad input logs errors) and SDL's own output, once.
void Quiet();

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An input made of several files: the document under test first, then each line
// "#file PATH" starts a file of the in-memory assets folder, up to the next such line.
struct Bundle {
    std::string_view main;
    std::map<std::string, std::string> files;
};
Bundle Split(std::string_view input);

inline constexpr std::string_view kFileMark = "\n#file ";

}  // namespace fuzz
