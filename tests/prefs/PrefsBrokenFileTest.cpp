/*
 * Gives the preferences store files and disks it cannot use, and checks that play goes on and that
 * no save is lost silently. A test first builds the bad state on disk, then starts a log capture,
 * and only then makes the store meet the problem, so that the error lines can be counted: one for
 * a failure, however many calls follow. Three outcomes are told apart: the file is moved aside and
 * a fresh save starts, the file is left alone and play goes on in memory, or failed changes wait
 * in memory until the disk takes them.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "prefs/RawDatabase.h"
#include "prefs/TempFolder.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;

// The standard fixes the numbers mt19937 gives for a seed, so each run gets the same bytes and a
// failure can be repeated. Callers use different seeds so that no two files are alike.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// What a file or folder holds, to prove a broken save was moved and not touched.
std::map<std::string, std::string> Snapshot(const fs::path& path) {
    // A single file is stored under a fixed key without its name, so snapshots taken before and
    // after a move compare equal when the bytes are the same.
    std::map<std::string, std::string> contents;
    if (!fs::is_directory(path)) {
        contents[""] = TempFolder::Read(path);
        return contents;
    }
    for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) contents[fs::relative(entry.path(), path).string()] = TempFolder::Read(entry.path());
    return contents;
}

// Quiet stderr while a test provokes errors on purpose; the capture still sees them.
class QuietLog {
public:
    // The switch is global and the destructor turns it off outright, not back to its earlier
    // state. Guards must not be nested, or the inner one would end the quiet of the outer.
    QuietLog() { engine::Log::SetQuiet(true); }
    ~QuietLog() { engine::Log::SetQuiet(false); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

// A working store with enough keys to span several pages, closed cleanly.
void WriteRealSave(const fs::path& file) {
    // The store closes when this function returns, so callers can cut or alter the file afterwards
    // without an open connection to it.
    auto store = PrefsStore::Open(file);
    for (int i = 0; i < 400; ++i) store->SetInt("level-" + std::to_string(i) + "-best-score", i);
}

// One way to spoil a save: make builds it at the given path, inside a folder that belongs to that
// test alone.
struct BrokenCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool movedAside;  // false: the store simply takes the file over
};

// GoogleTest finds this by argument type and uses it in its messages; otherwise it would print the
// raw bytes of the struct.
void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.name; }

// The cases go from files that are no database, through databases of other programs, to files that
// carry our marks around a table we cannot use. The empty file comes last as the one that is no
// error.
std::vector<BrokenCase> BrokenCases() {
    return {
        {"RandomBytes", [](const fs::path& file) { TempFolder::Write(file, RandomBytes(8192, 1)); }, true},
        {"ShortText", [](const fs::path& file) { TempFolder::Write(file, "coins=12\n"); }, true},
        {"SqliteHeaderThenGarbage",
         [](const fs::path& file) {
             // The length of 16 is given because the header ends in a zero byte; without it the
             // string would stop at 15 characters.
             TempFolder::Write(file, std::string("SQLite format 3\0", 16) + RandomBytes(8192, 2));
         },
         true},
        {"TruncatedToHalf",
         [](const fs::path& file) {
             WriteRealSave(file);
             // The start of the file survives the cut, so it still looks like a save, while pages
             // that it counts on are gone.
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         true},
        {"ForeignDatabase",
         [](const fs::path& file) {
             RawDatabase raw(file);
             raw.Exec("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 3)");
         },
         true},
        {"ForeignApplicationId",
         [](const fs::path& file) {
             RawDatabase raw(file);
             // The table has our name but the file has another program's id, so the name alone
             // must not make it ours.
             raw.Exec("PRAGMA application_id = 1234; CREATE TABLE prefs (key TEXT, value)");
         },
         true},
        {"OurMarksWithoutTable",
         [](const fs::path& file) {
             RawDatabase raw(file);
             raw.Exec("PRAGMA application_id = " + std::to_string(PrefsStore::ApplicationId) +
                      "; PRAGMA user_version = 1");
         },
         true},
        // Our marks but not our table: every write would fail, on every start.
        {"PrefsTableWithoutPrimaryKey",
         [](const fs::path& file) {
             RawDatabase raw(file);
             raw.Exec("PRAGMA application_id = " + std::to_string(PrefsStore::ApplicationId) +
                      "; PRAGMA user_version = 1; CREATE TABLE prefs (key TEXT, kind TEXT, value);"
                      " INSERT INTO prefs VALUES ('GoldData', 'int', 120)");
         },
         true},
        {"PrefsTableWithOtherColumns",
         [](const fs::path& file) {
             RawDatabase raw(file);
             raw.Exec("PRAGMA application_id = " + std::to_string(PrefsStore::ApplicationId) +
                      "; PRAGMA user_version = 1; CREATE TABLE prefs (key TEXT PRIMARY KEY, value)");
         },
         true},
        {"PrefsTableWithATrigger",
         [](const fs::path& file) {
             WriteRealSave(file);
             RawDatabase raw(file);
             // The table itself is right here and reading would work, but each insert is aborted.
             // A check of the columns alone would accept this file.
             raw.Exec("CREATE TRIGGER no_writes BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END");
         },
         true},
        // Nothing to keep in an empty file: it is where a new save was about to start.
        {"EmptyFile", [](const fs::path& file) { TempFolder::Write(file, ""); }, false},
    };
}

class PrefsBrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

// The case name becomes the end of the test's name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Files, PrefsBrokenFileTest, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(PrefsBrokenFileTest, IsMovedAsideWithOneErrorAndAFreshSaveStarts) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    GetParam().make(file);
    // Taken before the store opens, because afterwards a fresh save stands at this path.
    const auto before = Snapshot(file);

    {
        // The block closes the store, so what is read further down comes from the file and not
        // from memory.
        LogCapture log;
        QuietLog quiet;
        auto store = PrefsStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        const std::vector<fs::path> copies = folder.BrokenCopiesOf("progress.db");
        if (GetParam().movedAside) {
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            ASSERT_EQ(copies.size(), 1u);
            // Equal bytes show that merely examining the file did not change it.
            EXPECT_EQ(Snapshot(copies[0]), before);
            // The one line tells the player where the old file went.
            EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
            EXPECT_TRUE(log.Contains(copies[0].string(), LogLevel::Error));
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
            EXPECT_TRUE(copies.empty());
        }
        store->SetInt("coins", 7);
        store->SetFloat("volume", 0.5f);
    }

    EXPECT_TRUE(fs::is_regular_file(file));
    LogCapture log;
    auto reopened = PrefsStore::Open(file);
    // The fresh save must itself open without complaint, or each start would move one more file
    // aside.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(reopened->GetInt("coins", 0), 7);
    EXPECT_EQ(reopened->GetFloat("volume", 0.0f), 0.5f);
    // Two of the cases began as a real save with this key; nothing of the old file may leak into
    // the new one.
    EXPECT_FALSE(reopened->HasKey("level-0-best-score"));
}

// SQLite would replay a -wal lying beside the path into the new save, so the
// side files go with the broken file, untouched.
TEST(PrefsBrokenSideFilesTest, WalAndShmMoveWithTheBrokenFile) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    TempFolder::Write(file, RandomBytes(4096, 3));
    const std::string wal = RandomBytes(5000, 4);
    const std::string shm = RandomBytes(32768, 5);
    TempFolder::Write(folder / "progress.db-wal", wal);
    TempFolder::Write(folder / "progress.db-shm", shm);

    LogCapture log;
    QuietLog quiet;
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    ASSERT_TRUE(store->IsPersistent());
    const std::vector<fs::path> copies = folder.BrokenCopiesOf("progress.db");
    ASSERT_EQ(copies.size(), 1u);
    // The side files take the copy's new name plus their suffix, which is where SQLite looks for
    // them when the copy is opened.
    EXPECT_EQ(TempFolder::Read(copies[0].string() + "-wal"), wal);
    EXPECT_EQ(TempFolder::Read(copies[0].string() + "-shm"), shm);
    store->SetInt("coins", 3);
    // The write gives the fresh save a -wal of its own at the old place. If it began with the same
    // 100 bytes, the old log would still be lying there.
    EXPECT_NE(TempFolder::Read(folder / "progress.db-wal").substr(0, 100), wal.substr(0, 100));
}

// Another program crashed with changes still in its -wal: looking at its file
// must neither fold them into the main file nor delete the -wal.
TEST(PrefsBrokenSideFilesTest, ForeignWalIsLeftAsItWas) {
    TempFolder folder;
    const fs::path other = folder / "other.db";
    const fs::path file = folder / "progress.db";
    {
        RawDatabase raw(other);
        raw.Exec("PRAGMA journal_mode=WAL; CREATE TABLE scores (name TEXT, points INTEGER);"
                 " INSERT INTO scores VALUES ('ann', 3)");
        // Makes sure that there are changes in the -wal at all; without them the test would prove
        // nothing.
        ASSERT_GT(fs::file_size(folder / "other.db-wal"), 0u);
        // Both files are copied while the connection is still open, because closing the last
        // connection folds the -wal into the main file and deletes it.
        fs::copy_file(other, file);  // a snapshot as a crash would leave it
        fs::copy_file(folder / "other.db-wal", folder / "progress.db-wal");
    }
    const std::string main = TempFolder::Read(file);
    const std::string wal = TempFolder::Read(folder / "progress.db-wal");

    LogCapture log;
    QuietLog quiet;
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    const std::vector<fs::path> copies = folder.BrokenCopiesOf("progress.db");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TempFolder::Read(copies[0]), main);
    EXPECT_EQ(TempFolder::Read(copies[0].string() + "-wal"), wal);
    // This comes after the byte comparisons because opening the copy with SQLite may itself fold
    // in the -wal. The 3 shows that the other program's row can still be reached.
    EXPECT_EQ(RawDatabase(copies[0]).Number("SELECT points FROM scores"), 3);
}

// A zero-length file next to a real -wal is a save SQLite would throw away.
TEST(PrefsBrokenSideFilesTest, EmptyFileWithAWalIsKeptAside) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    // An empty file alone is taken over without an error, as the EmptyFile case shows; the -wal
    // beside it is what changes the outcome here.
    TempFolder::Write(file, "");
    const std::string wal = RandomBytes(5000, 6);
    TempFolder::Write(folder / "progress.db-wal", wal);

    LogCapture log;
    QuietLog quiet;
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    const std::vector<fs::path> copies = folder.BrokenCopiesOf("progress.db");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TempFolder::Read(copies[0].string() + "-wal"), wal);
}

TEST(PrefsBrokenRepeatTest, EveryBrokenCopyKeepsItsOwnName) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    QuietLog quiet;
    std::set<std::string> contents;
    // The rounds follow each other quickly, so a copy's name must stay unique even when two are
    // made almost at the same time.
    for (unsigned round = 0; round < 3; ++round) {
        const std::string garbage = RandomBytes(4096, 10 + round);
        contents.insert(garbage);
        TempFolder::Write(file, garbage);  // over the fresh save of the round before
        // A new capture in each round starts counting from zero, so each round has to report its
        // own broken file.
        LogCapture log;
        auto store = PrefsStore::Open(file);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(store->IsPersistent());
    }
    std::set<std::string> found;
    for (const fs::path& copy : folder.BrokenCopiesOf("progress.db")) found.insert(TempFolder::Read(copy));
    // Had one copy overwritten another, fewer than three different contents would be found.
    EXPECT_EQ(found, contents);
}

// A later game version may have written it: moving it would lose that version's save.
TEST(PrefsNewerSaveTest, IsLeftUntouchedAndPlayGoesOnInMemory) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    {
        RawDatabase raw(file);
        // The application id is ours, but the version is 2 where the other cases use 1, so this is
        // neither a foreign file nor a broken one.
        raw.Exec("PRAGMA application_id = " + std::to_string(PrefsStore::ApplicationId) +
                 "; PRAGMA user_version = 2; CREATE TABLE prefs2 (key TEXT PRIMARY KEY, value)");
    }
    const std::string before = TempFolder::Read(file);

    LogCapture log;
    QuietLog quiet;
    auto store = PrefsStore::Open(file);
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("coins", 4);
    // The change that would do the most harm if it reached the file; it may clear only what is
    // held in memory.
    store->DeleteAll();
    store->SetFloat("volume", 0.5f);
    EXPECT_EQ(store->GetFloat("volume", 0.0f), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("newer", LogLevel::Error));
    // The store is closed before the comparison, so a write made on closing would be caught as
    // well.
    store.reset();
    EXPECT_EQ(TempFolder::Read(file), before);
    EXPECT_TRUE(folder.BrokenCopiesOf("progress.db").empty());
}

// Plays a session on a store that cannot reach the disk; returns what went wrong.
std::string PlayInMemory(PrefsStore& store, const LogCapture& log) {
    // Problems are gathered as text so that this also works inside the callback of
    // RunUnprivileged. The capture must have been started before the store met its failure,
    // because the count at the end includes that error. The session overwrites and clears values,
    // so a caller that wants to see what was loaded has to look first.
    std::string problems;
    if (store.IsPersistent()) problems += "store claims to be persistent; ";
    store.SetInt("coins", 5);
    store.SetFloat("volume", 0.5f);
    store.SetInt("doomed", 1);
    store.DeleteKey("doomed");
    if (store.GetInt("coins", 0) != 5 || store.GetFloat("volume", 0.0f) != 0.5f || store.HasKey("doomed"))
        problems += "values are not kept in memory; ";
    store.DeleteAll();
    // A set after the clear shows that the store still takes values and was not merely emptied.
    store.SetInt("coins", 6);
    if (store.GetInt("coins", 0) != 6 || store.HasKey("volume")) problems += "DeleteAll misbehaves in memory; ";
    if (log.Count(LogLevel::Error) != 1)
        problems += std::to_string(log.Count(LogLevel::Error)) + " error lines instead of one; ";
    return problems;
}

TEST(PrefsUnwritableTest, FolderUnderAFileKeepsPlayInMemory) {
    TempFolder folder;
    // A regular file stands where a folder is needed, so creating "saves" below it fails even for
    // root.
    TempFolder::Write(folder / "blocker", "not a folder");
    LogCapture log;
    QuietLog quiet;
    auto store = PrefsStore::Open(folder / "blocker" / "saves" / "progress.db");
    EXPECT_EQ(PlayInMemory(*store, log), "");
    EXPECT_TRUE(log.Contains((folder / "blocker" / "saves").string(), LogLevel::Error));
    EXPECT_EQ(TempFolder::Read(folder / "blocker"), "not a folder");
}

TEST(PrefsUnwritableTest, EmptyPathKeepsPlayInMemory) {
    LogCapture log;
    QuietLog quiet;
    auto store = PrefsStore::Open("");
    EXPECT_EQ(PlayInMemory(*store, log), "");
}

using test::RunUnprivileged;

class PrefsReadOnlyFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The unprivileged child must be able to walk into the folder.
        fs::permissions(_folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        fs::create_directory(_locked);
    }
    // Separate from SetUp so that a test can still put a save into the folder first. The owner
    // loses write permission too, but root would not be stopped by that, which is why the tests
    // drop their privileges.
    void Lock() {
        fs::permissions(_locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }

    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order of their declaration.
    TempFolder _folder;
    const fs::path _locked = _folder / "locked";
    const fs::path _file = _locked / "progress.db";
};

TEST_F(PrefsReadOnlyFolderTest, NewSaveKeepsPlayInMemory) {
    Lock();
    const std::string report = RunUnprivileged([&] {
        std::string problems;
        LogCapture log;
        engine::Log::SetQuiet(true);
        auto store = PrefsStore::Open(_file);
        problems += PlayInMemory(*store, log);
        if (!log.Contains(_file.string(), LogLevel::Error)) problems += "the error does not name the file; ";
        return problems;
    });
    if (report == "SKIP") GTEST_SKIP() << "cannot drop root privileges, and root writes into read-only folders";
    EXPECT_EQ(report, "");
    // The values set in memory must not have left a file behind.
    EXPECT_FALSE(fs::exists(_file));
}

TEST_F(PrefsReadOnlyFolderTest, ExistingSaveIsLeftAsItIs) {
    {
        // The block closes the store, so the bytes are read and the folder locked only after the
        // save is finished.
        auto store = PrefsStore::Open(_file);
        store->SetInt("best", 40);
    }
    const std::string before = TempFolder::Read(_file);
    Lock();
    const std::string report = RunUnprivileged([&] {
        LogCapture log;
        engine::Log::SetQuiet(true);
        // The saved value has to be read before PlayInMemory runs, because that clears the store.
        auto store = PrefsStore::Open(_file);
        // What is in the file still shows, even though nothing more can be saved.
        std::string problems = store->GetInt("best", 0) == 40 ? "" : "the save was not read; ";
        return problems + PlayInMemory(*store, log);
    });
    if (report == "SKIP") GTEST_SKIP() << "cannot drop root privileges, and root writes into read-only folders";
    EXPECT_EQ(report, "");
    EXPECT_EQ(TempFolder::Read(_file), before);
    EXPECT_TRUE(_folder.BrokenCopiesOf("locked/progress.db").empty());
    // The session cleared its store, yet the file still gives 40: the deletes stayed in memory.
    EXPECT_EQ(PrefsStore::Open(_file)->GetInt("best", 0), 40);
}

TEST(PrefsRunTimeFailureTest, VanishedFileIsReportedOnceAndPlayGoesOn) {
    TempFolder folder;
    const fs::path file = folder / "saves" / "progress.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("coins", 1);
    // The folder disappears under an open store, so the failure shows at the next write and not
    // while opening.
    fs::remove_all(folder / "saves");

    LogCapture log;
    QuietLog quiet;
    store->SetInt("best", 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // A vanished file is final and the store gives up its persistence, unlike the full disk tested
    // further down, after which it stays persistent.
    EXPECT_FALSE(store->IsPersistent());
    store->SetFloat("volume", 0.5f);
    store->DeleteKey("coins");
    EXPECT_EQ(store->GetInt("best", 0), 2);
    EXPECT_EQ(store->GetFloat("volume", 0.0f), 0.5f);
    EXPECT_FALSE(store->HasKey("coins"));
    store->DeleteAll();
    // Four more changes were made since the first error, and none of them may add a line.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Files may not grow past the limit while it is alive: a full disk, as the process sees it.
class FileSizeLimit {
public:
    // The limit and the signal handler belong to the whole process, so an object of this class
    // should live only around the calls that are meant to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of killing the process
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary
        // process could not raise it again in the destructor.
        const rlimit limit{bytes, _old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

struct FullDiskCase {
    const char* name;
    std::function<void(PrefsStore&)> whileFull;
    std::function<void(const PrefsStore&)> check;  // in memory while full, and on disk afterwards
};

void PrintTo(const FullDiskCase& full, std::ostream* out) { *out << full.name; }

class PrefsFullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

INSTANTIATE_TEST_SUITE_P(
    Changes, PrefsFullDiskTest,
    ::testing::Values(
        FullDiskCase{"SetsAndDeletes",
                     [](PrefsStore& store) {
                         store.SetInt("coins", 2);
                         store.SetFloat("volume", 0.5f);
                         store.DeleteKey("before");
                         // This key is far longer than the others, so catching up later has to
                         // carry a large entry as well as small ones.
                         store.SetInt(std::string(20000, 'k'), 3);
                     },
                     [](const PrefsStore& store) {
                         EXPECT_EQ(store.GetInt("coins", 0), 2);
                         EXPECT_EQ(store.GetFloat("volume", 0.0f), 0.5f);
                         EXPECT_FALSE(store.HasKey("before"));
                         EXPECT_EQ(store.GetInt(std::string(20000, 'k'), 0), 3);
                     }},
        FullDiskCase{"DeleteAll",
                     [](PrefsStore& store) {
                         store.SetInt("coins", 2);
                         // The order has to survive: the coins set before the clear must not
                         // return, the volume set after it must stay, and the clear itself must
                         // still remove "before", which was already on disk.
                         store.DeleteAll();
                         store.SetFloat("volume", 0.5f);
                     },
                     [](const PrefsStore& store) {
                         EXPECT_FALSE(store.HasKey("coins"));
                         EXPECT_FALSE(store.HasKey("before"));
                         EXPECT_EQ(store.GetFloat("volume", 0.0f), 0.5f);
                     }}),
    [](const auto& param) { return std::string(param.param.name); });

// Writes that fail are reported once, kept in memory, and saved by the first
// write that gets through again.
TEST_P(PrefsFullDiskTest, FailedWritesAreReportedOnceAndCaughtUpLater) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("before", 1);
    // The limit below is taken from this file's size, so it has to be there.
    ASSERT_TRUE(fs::exists(folder / "progress.db-wal"));

    LogCapture log;
    {
        QuietLog quiet;
        // The limit is exactly the present size of the -wal, so anything appended to it fails: at
        // 8000 bytes, the next byte is refused. What was written earlier can still be read.
        FileSizeLimit full(static_cast<rlim_t>(fs::file_size(folder / "progress.db-wal")));
        GetParam().whileFull(*store);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // A full disk may pass, so the store must keep its file and not fall back to memory for good.
    EXPECT_TRUE(store->IsPersistent());
    {
        SCOPED_TRACE("in memory while the disk was full");
        GetParam().check(*store);
    }

    // The limit is gone here, so this one write has to bring the waiting changes to disk along
    // with its own.
    store->SetInt("after", 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Closing first makes the second check depend on the file alone.
    store.reset();
    auto reopened = PrefsStore::Open(file);
    SCOPED_TRACE("on disk after the disk had room again");
    GetParam().check(*reopened);
    EXPECT_EQ(reopened->GetInt("after", 0), 4);
}

}  // namespace
