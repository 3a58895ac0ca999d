/*
 * Checks how the output writer treats the different things that can stand at a path: regular files
 * are replaced, links followed, devices and pipes written into, while folders, dangling links and
 * read-only places are refused with a reason. The tests set up a node, write to it, and then look
 * at the bytes, at the kind of node still standing there, and often at the number of entries in
 * the folder. That count is what reveals a temporary file left behind. Errors come back as text,
 * which the tests search for the part a player would need.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "engine/platform/OutputFile.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using engine::OutputFile;

// A fresh temporary folder that is removed with its contents when the test ends. It cannot be
// copied, because two owners would both remove the same folder.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "skyline-output-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // mutable buffer.
        if (const char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~Folder() {
        // The error_code overloads keep a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        // Entries can be removed only from a folder one may write to, so the owner's rights come
        // back before the removal.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path operator/(const std::string& name) const { return path / name; }
    fs::path path;
};

// A file that cannot be opened reads as an empty string, just like an empty file, so a test that
// must tell the two apart has to look at the node as well.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes can be read back as soon
// as this returns. Older content is cut off first.
void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// What stands at a path, links not followed: proves that nothing was replaced.
std::string Stands(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "nothing";
    if (S_ISLNK(info.st_mode)) return "link";
    if (S_ISDIR(info.st_mode)) return "folder";
    // The device number is part of the answer, so one character device put in the place of another
    // is noticed too: device (1, 3) gives "char device 259", since 1 * 256 + 3 = 259.
    if (S_ISCHR(info.st_mode)) return "char device " + std::to_string(info.st_rdev);
    if (S_ISFIFO(info.st_mode)) return "fifo";
    if (S_ISREG(info.st_mode)) return "file";
    return "other";
}

// Nothing of ours is left beside the target, whatever happened.
std::size_t Entries(const fs::path& folder) {
    // Only direct entries count: a folder is one entry, whatever lies in it.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

// A memory device node (1, minor): null 3, full 7. Root makes its own in the test folder, so that
// a fault in the code under test can never replace the machine's /dev/null; anyone else gets
// the one in /dev, which they cannot replace.
fs::path Device(const Folder& folder, const char* name, unsigned minor) {
    if (::geteuid() != 0) return fs::path("/dev") / name;
    const fs::path node = folder / name;
    // ADD_FAILURE marks the test as failed and goes on; the ASSERT macros return without a value
    // and so cannot be used in a function that returns a path.
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) != 0) ADD_FAILURE() << "cannot make " << node;
    return node;
}

TEST(OutputFileTest, FilesAreReplacedWholeAndLinksFollowed) {
    Folder folder;
    const fs::path fresh = folder / "fresh.json";
    std::string error;
    ASSERT_TRUE(OutputFile::Write(fresh, "{}\n", error)) << error;
    EXPECT_EQ(Read(fresh), "{}\n");

    const fs::path old = folder / "old.json";
    // The old text is 31 characters long and the new one 3, so writing over it without cutting it
    // off would leave a visible tail.
    Put(old, "an older and much longer report");
    ASSERT_TRUE(OutputFile::Write(old, "new", error)) << error;
    EXPECT_EQ(Read(old), "new");

    // The link stays a link; the file it names gets the bytes.
    const fs::path named = folder / "named.json";
    const fs::path link = folder / "link.json";
    Put(named, "before");
    fs::create_symlink(named, link);
    ASSERT_TRUE(OutputFile::Write(link, "after", error)) << error;
    EXPECT_EQ(Stands(link), "link");
    EXPECT_EQ(Read(named), "after");
    EXPECT_EQ(Entries(folder.path), 4u);  // fresh, old, named, link: no temporary file left
}

TEST(OutputFileTest, AFileThatHappensToCarryOurTemporaryNameIsKept) {
    Folder folder;
    const fs::path target = folder / "frame.png";
    // This rebuilds the temporary name for this process with the counter at 0. It must follow the
    // writer's naming scheme: with another pattern the names would no longer clash, and the test
    // would pass without testing anything.
    const fs::path taken = folder / (".frame.png.tmp-" + std::to_string(::getpid()) + "-0");
    Put(taken, "someone else's");
    std::string error;
    ASSERT_TRUE(OutputFile::Write(target, "png", error)) << error;
    EXPECT_EQ(Read(taken), "someone else's");
    EXPECT_EQ(Read(target), "png");
}

TEST(OutputFileTest, DevicesAreWrittenStraightAndNeverReplaced) {
    Folder folder;
    const fs::path null = Device(folder, "null", 3);
    const fs::path full = Device(folder, "full", 7);
    const std::string nullBefore = Stands(null);
    const std::string fullBefore = Stands(full);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It stops the test before anything is written if no device stands there.
    ASSERT_EQ(nullBefore.rfind("char device", 0), 0u);
    std::string error;
    EXPECT_TRUE(OutputFile::Write(null, "thrown away", error)) << error;
    // The full device opens normally and fails each write for lack of space, so this failure comes
    // from the writing and not from the opening. The message has to carry both the path and the
    // system's reason.
    EXPECT_FALSE(OutputFile::Write(full, "no room", error));
    EXPECT_NE(error.find(full.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No space"), std::string::npos) << error;
    EXPECT_EQ(Stands(null), nullBefore);
    EXPECT_EQ(Stands(full), fullBefore);
    EXPECT_TRUE(OutputFile::CanWrite(null, error)) << error;
    // Only root has the two nodes in the test folder; for anyone else they are in /dev, whose
    // entries say nothing about this test.
    if (null.parent_path() == folder.path) {
        EXPECT_EQ(Entries(folder.path), 2u);
    }
}

TEST(OutputFileTest, APipeIsWrittenIntoWhenSomeoneReadsAndRefusedWhenNobodyDoes) {
    Folder folder;
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    // Nobody reading: a clear error at once, not a game stuck for ever.
    EXPECT_FALSE(OutputFile::Write(fifo, "lost", error));
    EXPECT_NE(error.find("no program is reading"), std::string::npos) << error;
    EXPECT_EQ(Stands(fifo), "fifo");

    // The reader opens first, so the write finds it; a second writer held open until the write is
    // done keeps the reader from seeing an end of file too early.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A non-blocking open for writing succeeds only when a reader is already there, so this line
    // cannot move above the reader's open.
    const int holder = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    // Reads in a thread of its own until the last writer has closed. The descriptor was opened
    // non-blocking so that the open would not wait for a writer; that flag is cleared first, so
    // that read waits for bytes instead of spinning on EAGAIN.
    auto got = std::async(std::launch::async, [reader] {
        ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
        std::string text;
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(reader, buffer, sizeof(buffer))) != 0) {
            // An interrupted or momentarily empty read is tried again; another error ends the loop
            // with the text gathered so far.
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
            else if (errno != EINTR && errno != EAGAIN) break;
        }
        ::close(reader);
        return text;
    });
    EXPECT_TRUE(OutputFile::Write(fifo, "streamed", error)) << error;
    ::close(holder);
    // The reader ends only at end of file, so the holder has to be closed before this call, or it
    // would wait for ever.
    EXPECT_EQ(got.get(), "streamed");
    EXPECT_EQ(Stands(fifo), "fifo");
    EXPECT_EQ(Entries(folder.path), 1u);
}

// /dev/stdout of a program piped into another is a link to "pipe:[N]": no path, yet a stream.
TEST(OutputFileTest, AnUnnamedPipeBehindALinkIsWrittenInto) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    const fs::path link = "/proc/self/fd/" + std::to_string(ends[1]);
    // The test needs a link whose target cannot be resolved to a path, so here an error from
    // canonical is the wanted outcome, and success means there is nothing to test.
    std::error_code ec;
    (void)fs::canonical(link, ec);
    if (!ec) GTEST_SKIP() << "this system names pipes by a path";
    EXPECT_EQ(OutputFile::Inspect(link).kind, OutputFile::Kind::Stream);
    std::string error;
    EXPECT_TRUE(OutputFile::CanWrite(link, error)) << error;
    // Five bytes fit into the pipe's buffer, so the write can finish before anyone reads and no
    // second thread is needed.
    EXPECT_TRUE(OutputFile::Write(link, "piped", error)) << error;
    ::close(ends[1]);
    // The buffer starts as zeros and is longer than the text, so it still ends in a zero after the
    // read and can be turned into a string.
    char buffer[16] = {};
    EXPECT_EQ(::read(ends[0], buffer, sizeof(buffer)), 5);
    EXPECT_EQ(std::string(buffer), "piped");
    ::close(ends[0]);
}

TEST(OutputFileTest, WhatIsNotAFileIsLeftAsItIs) {
    Folder folder;
    // One thing that must be refused. The loop calls make just before the write, and reason is a
    // piece of text the error has to contain.
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder",
         [&] {
             fs::create_directory(folder / "shot.png");
             Put(folder / "shot.png" / "keep.txt", "the player's");
             return folder / "shot.png";
         },
         "folder"},
        {"a link to nothing",
         [&] {
             fs::create_symlink(folder / "gone", folder / "dangling.json");
             return folder / "dangling.json";
         },
         "link to nothing"},
        {"no name at all", [] { return fs::path(); }, "no file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.make();
        const std::string before = Stands(path);
        std::string error;
        EXPECT_FALSE(OutputFile::Write(path, "bytes", error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(OutputFile::CanWrite(path, error));
        // An empty path names no node that could have changed.
        if (!path.empty()) {
            EXPECT_EQ(Stands(path), before);
        }
    }
    EXPECT_EQ(Read(folder / "shot.png" / "keep.txt"), "the player's");
    // The two entries are the folder shot.png and the link. A third would be a temporary file, or
    // the missing target "gone" created through the link.
    EXPECT_EQ(Entries(folder.path), 2u);
}

TEST(OutputFileTest, AReadOnlyFolderIsAnErrorAndKeepsItsFile) {
    Folder folder;
    // mkdtemp gives the folder to its owner alone; other users need to read and enter it here,
    // because the check may run under another user.
    fs::permissions(folder.path, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    Put(locked / "report.json", "old");
    // Without write permission on the folder no entry can be added or renamed in it, whatever the
    // rights of the file inside.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // The callback returns its findings as text, and an empty text means that all went well. Both
    // calls share one error string, so the text searched at the end is what the later call left in
    // it.
    const std::string report = test::RunUnprivileged([&] {
        std::string problems, error;
        if (OutputFile::CanWrite(locked / "report.json", error)) problems += "CanWrite said yes; ";
        if (OutputFile::Write(locked / "report.json", "new", error)) problems += "the write went through; ";
        if (error.find("Permission denied") == std::string::npos) problems += "unclear error: " + error + "; ";
        return problems;
    });
    if (report == "SKIP") GTEST_SKIP() << "cannot drop root privileges, and root writes into read-only folders";
    EXPECT_EQ(report, "");
    EXPECT_EQ(Read(locked / "report.json"), "old");
    EXPECT_EQ(Entries(locked), 1u);
}

}  // namespace
