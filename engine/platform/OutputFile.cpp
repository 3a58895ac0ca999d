/*
 * Puts bytes at a path in one of two ways, chosen by what stands there. Inspect sorts the path
 * into a kind and resolves links; Write, CanWrite and OpenForStreaming each begin with it and
 * branch on the result. Devices and FIFOs are opened and written directly through OpenStream,
 * while Write sends regular or absent targets through WriteByRename, which inspects the name a
 * second time just before replacing it. The opening and writing helpers leave an errno in
 * `failure`, and their callers turn it into a message naming the path as it was asked for, not the
 * resolved one.
 */
#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A code of 0 carries no cause, so it reads as a general I/O error instead of strerror's
// "Success".
std::string Reason(int code) { return std::strerror(code != 0 ? code : EIO); }

const char* WhatStands(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder stands there";
    if (S_ISBLK(mode)) return "it is a block device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

OutputFile::Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return OutputFile::Kind::Regular;
    if (S_ISCHR(mode) || S_ISFIFO(mode)) return OutputFile::Kind::Stream;
    return OutputFile::Kind::Refused;
}

// Loops because write may take fewer bytes than offered: with 10 bytes and a first write of 4, the
// next call offers the 6 from offset 4. Empty input succeeds without a write, and `failure` is set
// only on a false return.
bool WriteAll(int fd, std::string_view bytes, int& failure) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 sets no errno, so it is reported as a full disk; going on could loop
            // for ever.
            failure = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A pipe nobody reads would block the game for ever: opened without waiting, then written
// as a normal blocking stream.
int OpenStream(const fs::path& path, int& failure) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failure = errno;
        return -1;
    }
    // With O_NONBLOCK left on, a pipe filled faster than it is read would make write fail with
    // EAGAIN, which WriteAll takes as a failure.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string StreamError(const fs::path& path, int failure) {
    // ENXIO is what a non-blocking, write-only open of a FIFO gives when it has no reader.
    if (failure == ENXIO) return "cannot write " + path.string() + ": no program is reading from the pipe";
    return "cannot write " + path.string() + ": " + Reason(failure);
}

bool WriteStream(const OutputFile::Target& target, const fs::path& asked, std::string_view bytes, std::string& error) {
    int failure = 0;
    const int fd = OpenStream(target.path, failure);
    if (fd < 0) {
        error = StreamError(asked, failure);
        return false;
    }
    const bool ok = WriteAll(fd, bytes, failure);
    // Close can be the first to report a lost write, so its errno counts when the writing went
    // well; an earlier failure is kept. EINTR is passed over, since the bytes have been handed
    // over by then.
    if (::close(fd) != 0 && ok && errno != EINTR) failure = errno;
    if (!ok || failure != 0) {
        error = "cannot write " + asked.string() + ": " + Reason(failure);
        return false;
    }
    return true;
}

// A name beside the target that nothing uses yet, created by us (O_EXCL), so the only file
// ever removed on failure is our own.
int CreateTemporary(const fs::path& target, fs::path& temp, int& failure) {
    // The temporary has to sit in the target's own folder, because rename does not work across
    // file systems. A bare name such as "report.json" has no parent, hence ".".
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // For "report.json" in process 4321 the first try is ".report.json.tmp-4321-0", then "-1" and
    // so on up to "-99".
    const std::string stem = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 100; ++n) {
        temp = folder / (stem + std::to_string(n));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // Only a taken name is worth another number; a missing folder, for one, would fail the
        // same way again.
        if (errno != EEXIST) break;
    }
    failure = errno;
    return -1;
}

// Flushes the folder's entry for the new name, so that the rename too can outlast a power cut.
void SyncFolder(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the file itself is already on the disk
    ::close(fd);
}

bool WriteByRename(const OutputFile::Target& target, const fs::path& asked, std::string_view bytes,
                   std::string& error) {
    fs::path temp;
    int failure = 0;
    const int fd = CreateTemporary(target.path, temp, failure);
    if (fd < 0) {
        error = "cannot write " + asked.string() + ": " + Reason(failure);
        return false;
    }
    bool ok = WriteAll(fd, bytes, failure);
    // The rename must not reach the disk before the data does.
    if (ok && ::fsync(fd) != 0) {
        failure = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        failure = errno;
        ok = false;
    }
    if (ok) {
        // Something may have taken the name while we wrote: only a file is ever replaced.
        const OutputFile::Target now = OutputFile::Inspect(target.path);
        if (now.kind != OutputFile::Kind::Absent && now.kind != OutputFile::Kind::Regular) {
            error = "cannot write " + asked.string() + ": something other than a file took its place";
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (ok && ::rename(temp.c_str(), target.path.c_str()) != 0) {
        error = "cannot replace " + asked.string() + ": " + Reason(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (!ok) {
        error = "cannot write " + asked.string() + ": " + Reason(failure);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(target.path);
    return true;
}

}  // namespace

// lstat looks at the name itself and stat at what a link leads to, so a link is noticed first and
// then judged by its target. `kind` starts as Refused, which lets some early returns set just
// `why`.
OutputFile::Target OutputFile::Inspect(const fs::path& path) {
    Target target;
    target.path = path;
    if (path.empty()) {
        target.why = "no file name given";
        return target;
    }
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        // Nothing there (or a folder on the way is missing: the write says so).
        target.kind = Kind::Absent;
        return target;
    }
    if (!S_ISLNK(own.st_mode)) {
        target.kind = KindOf(own.st_mode);
        if (target.kind == Kind::Refused) target.why = WhatStands(own.st_mode);
        return target;
    }
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        target.why = "it is a symbolic link to nothing";
        return target;
    }
    target.kind = KindOf(named.st_mode);
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) {
        // /dev/stdout on a pipe links to "pipe:[N]", which no path reaches: such a stream is
        // opened through the link itself. Anything else that cannot be named is refused.
        if (target.kind == Kind::Stream) return target;
        target.kind = Kind::Refused;
        target.why = "it is a symbolic link to nothing";
        return target;
    }
    // The resolved path matters to WriteByRename: renaming over the link's own name would replace
    // the link.
    target.path = resolved;
    if (target.kind == Kind::Refused) target.why = WhatStands(named.st_mode);
    return target;
}

bool OutputFile::Write(const fs::path& path, std::string_view bytes, std::string& error) {
    const Target target = Inspect(path);
    switch (target.kind) {
        case Kind::Refused:
            error = "cannot write " + (path.empty() ? std::string("a file") : path.string()) + ": " + target.why +
                    "; it is left as it is";
            return false;
        case Kind::Stream: return WriteStream(target, path, bytes, error);
        case Kind::Absent:
        case Kind::Regular: break;
    }
    return WriteByRename(target, path, bytes, error);
}

bool OutputFile::CanWrite(const fs::path& path, std::string& error) {
    const Target target = Inspect(path);
    switch (target.kind) {
        case Kind::Refused:
            error = "cannot write " + (path.empty() ? std::string("a file") : path.string()) + ": " + target.why +
                    "; it is left as it is";
            return false;
        // Opening a pipe only to look would hand its reader an end of file.
        case Kind::Stream: return true;
        case Kind::Absent:
        case Kind::Regular: break;
    }
    const fs::path folder = target.path.has_parent_path() ? target.path.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "cannot write " + path.string() + ": no folder " + folder.string();
        return false;
    }
    // Write permission is asked of the folder, even for an existing file, because the temporary is
    // created and renamed there.
    if (::access(folder.c_str(), W_OK) != 0) {
        error = "cannot write " + path.string() + ": " + Reason(errno) + " (folder " + folder.string() + ")";
        return false;
    }
    return true;
}

int OutputFile::OpenForStreaming(const fs::path& path, std::string& error) {
    const Target target = Inspect(path);
    int failure = 0;
    int fd = -1;
    switch (target.kind) {
        case Kind::Refused:
            error = "cannot write " + (path.empty() ? std::string("a file") : path.string()) + ": " + target.why +
                    "; it is left as it is";
            return -1;
        case Kind::Stream:
            fd = OpenStream(target.path, failure);
            if (fd < 0) error = StreamError(path, failure);
            return fd;
        case Kind::Absent:
        case Kind::Regular:
            // Truncates in place, with no temporary: the old contents are gone as soon as this
            // succeeds, and the caller owns the descriptor.
            fd = ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0) error = "cannot create " + path.string() + ": " + Reason(errno);
            return fd;
    }
    return -1;
}

}  // namespace engine
