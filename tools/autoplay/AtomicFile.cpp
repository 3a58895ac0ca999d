/*
 * Replaces a file by writing a sibling, syncing it and renaming it over the target, so a reader
 * finds either the old content or the new. Once the sibling is open, a failure closes it, tries to
 * remove it and puts the reason in error.
 */
#include "tools/autoplay/AtomicFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tools {

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view text, std::string& error) {
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    std::filesystem::path temp = path;
    // The sibling stays in the target's folder because a rename cannot cross file systems, and the
    // process id keeps two processes apart: run.json becomes run.json.tmp-4242.
    temp += ".tmp-" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // The first failure is the one worth reporting.
    int failure = 0;
    auto note = [&failure](bool failed) {
        if (failed && failure == 0) failure = errno != 0 ? errno : EIO;
    };
    // Cleared so that a failure that sets no errno is reported as EIO and not as some older error.
    errno = 0;
    note(std::fwrite(text.data(), 1, text.size(), file) != text.size());
    note(std::fflush(file) != 0);
    // The rename must not reach the disk before the data does.
    note(::fsync(::fileno(file)) != 0);
    note(std::fclose(file) != 0);
    if (failure != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(failure);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

}  // namespace tools
