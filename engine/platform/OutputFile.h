#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Whole-file writes to a path the player named (a report, a screenshot, a recording): the game
// may run as root, so what stands at the path decides how it is written, and nothing that is
// not a file is ever replaced.
// - Nothing there, or a regular file: the bytes go to a new temporary file beside it, reach the
//   disk, and are renamed over it; a failed write leaves the old file as it was.
// - A character device or a FIFO (/dev/stdout, /dev/null, a pipe): written straight into it.
// - Anything else (a folder, a block device, a socket, a link to nothing): refused.
// A symbolic link is followed: the file it names is written and the link stays.
class OutputFile {
public:
    enum class Kind { Absent, Regular, Stream, Refused };

    struct Target {
        Kind kind = Kind::Refused;
        std::filesystem::path path;  // where the bytes go, links followed
        std::string why;             // for Refused: what stands there
    };

    // What writing to `path` would do; never touches it.
    static Target Inspect(const std::filesystem::path& path);
    // False with a reason in `error` when the bytes did not all reach the target.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error);
    // Found out before a long run rather than after it: false with a reason when Write would be
    // refused or the folder it would go in is missing.
    static bool CanWrite(const std::filesystem::path& path, std::string& error);
    // For a file written as a run goes (a recording): a file descriptor to write to, or -1 with
    // a reason. A file is created or truncated in place, a device or FIFO opened, the rest refused.
    static int OpenForStreaming(const std::filesystem::path& path, std::string& error);
};

}  // namespace engine
