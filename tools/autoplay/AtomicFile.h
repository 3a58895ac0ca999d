#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tools {

// Whole-file writes that never leave a half-written file behind: the text goes to a temporary
// file next to the target, is flushed to the disk, then renamed over the target.
class AtomicFile {
public:
    // False with a reason in `error` when the file cannot be written; the old file is untouched.
    static bool Write(const std::filesystem::path& path, std::string_view text, std::string& error);
};

}  // namespace tools
