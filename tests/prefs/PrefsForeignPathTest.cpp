/*
 * Puts something the store must not replace at the save path, or beside it, and checks that
 * opening leaves it there while the store works from memory. Each ForeignCase builds one such
 * obstacle in a fresh TempFolder and returns the path to watch. The shared test body notes what
 * stands at that path and at the save path, opens and uses a store, and compares both again once
 * the store is gone.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "prefs/RawDatabase.h"
#include "prefs/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;

// What stands at a path, links not followed.
std::string Stands(const fs::path& path) {
    // lstat describes the link itself. With stat, the link to /dev/null would be reported as a
    // char device, and a link swapped for its target would go unnoticed.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "nothing";
    if (S_ISLNK(info.st_mode)) return "link";
    if (S_ISDIR(info.st_mode)) return "folder";
    if (S_ISCHR(info.st_mode)) return "char device";
    if (S_ISFIFO(info.st_mode)) return "fifo";
    return S_ISREG(info.st_mode) ? "file" : "other";
}

struct ForeignCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Makes what stands at the save path (or beside it); returns the path to watch.
    std::function<fs::path(const fs::path& save)> make;
};

void PrintTo(const ForeignCase& foreign, std::ostream* out) { *out << foreign.name; }

void BrokenSave(const fs::path& file) { TempFolder::Write(file, "coins=12, not a database at all\n"); }

std::vector<ForeignCase> ForeignCases() {
    return {
        {"Folder",
         [](const fs::path& save) {
             fs::create_directory(save);
             TempFolder::Write(save / "keep.txt", "the player's notes");
             return save;
         }},
        {"Fifo",
         [](const fs::path& save) {
             ::mkfifo(save.c_str(), 0600);
             return save;
         }},
        {"LinkToADevice",
         [](const fs::path& save) {
             fs::create_symlink("/dev/null", save);
             return save;
         }},
        // A link is the player's: even a broken save behind it is not moved.
        {"LinkToABrokenSave",
         [](const fs::path& save) {
             const fs::path real = save.parent_path() / "real.db";
             BrokenSave(real);
             fs::create_symlink(real, save);
             return save;
         }},
        // The side file is not ours to move, so neither is the broken save it goes with.
        {"BrokenSaveWithAFifoForItsLog",
         [](const fs::path& save) {
             BrokenSave(save);
             // The += appends to the file name without a separator, giving progress.db-wal, the
             // name SQLite uses for the write-ahead log of progress.db.
             fs::path wal = save;
             wal += "-wal";
             ::mkfifo(wal.c_str(), 0600);
             return wal;
         }},
    };
}

class PrefsForeignPathTest : public ::testing::TestWithParam<ForeignCase> {};

INSTANTIATE_TEST_SUITE_P(Paths, PrefsForeignPathTest, ::testing::ValuesIn(ForeignCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(PrefsForeignPathTest, IsLeftAsItIsAndPlayGoesOnInMemory) {
    TempFolder folder;
    const fs::path save = folder / "progress.db";
    const fs::path watched = GetParam().make(save);
    const std::string before = Stands(watched);
    // Differs from the watched path only in the case with the log: there the fifo is watched, and
    // this covers the broken save beside it.
    const std::string saveBefore = Stands(save);
    {
        LogCapture log;
        engine::Log::SetQuiet(true);
        auto store = PrefsStore::Open(save);
        engine::Log::SetQuiet(false);
        EXPECT_FALSE(store->IsPersistent());
        // One open must give exactly one error. The capture is expected to see it even though the
        // log is quiet.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("left as it is", LogLevel::Error));
        store->SetInt("coins", 5);
        EXPECT_EQ(store->GetInt("coins", 0), 5);
    }
    // Checked after the block so that closing the store is covered as well as opening it.
    EXPECT_EQ(Stands(watched), before);
    EXPECT_EQ(Stands(save), saveBefore);
    EXPECT_TRUE(folder.BrokenCopiesOf("progress.db").empty());
}

// In the link case a move would only rename the link; here the device node itself stands at the
// save path. As a plain TEST this is listed under PrefsForeignPathTest, while the cases above
// carry the Paths/ prefix, which matters when filtering.
TEST(PrefsForeignPathTest, ADeviceNodeIsNeverMovedAside) {
    TempFolder folder;
    const fs::path save = folder / "progress.db";
    if (::mknod(save.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here (not root, or nodev)";
    LogCapture log;
    engine::Log::SetQuiet(true);
    auto store = PrefsStore::Open(save);
    engine::Log::SetQuiet(false);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(log.Contains("not a regular file", LogLevel::Error));
    EXPECT_EQ(Stands(save), "char device");
    EXPECT_TRUE(folder.BrokenCopiesOf("progress.db").empty());
}

}  // namespace
