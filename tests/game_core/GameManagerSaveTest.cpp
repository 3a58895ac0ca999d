#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "support/TestRuntime.h"

// A kill in the middle of a save must leave the old progress or the new one on disk, never a
// mix: the ranking as it was before 56 came in, or with it, and the gold that goes with each.

using engine::PlayerPrefs;
using engine::PrefsStore;
using game::GameManager;

namespace {

namespace fs = std::filesystem;

const std::vector<int> kOldRanking = {79, 37, 37, 34, 0, 0, 0, 0, 0, 0};
const std::vector<int> kNewRanking = {79, 56, 37, 37, 34, 0, 0, 0, 0, 0};
constexpr int kOldGold = 100;
constexpr int kNewGold = 125;

class SaveFolder {
public:
    SaveFolder() {
        std::string pattern = (fs::temp_directory_path() / "skyline-save-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~SaveFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;
    fs::path file() const { return path / "progress.db"; }
    fs::path path;
};

void WriteOldProgress(const fs::path& file) {
    auto store = PrefsStore::Open(file);
    for (int i = 0; i < GameManager::kRatingCount; ++i)
        store->SetInt(GameManager::RatingKey(i), kOldRanking[static_cast<size_t>(i)]);
    store->SetInt("GoldData", kOldGold);
}

// What a save opened afresh holds: "old", "new", or what mix it is.
std::string Verdict(const fs::path& file) {
    engine::LogCapture log;
    auto store = PrefsStore::Open(file);
    std::vector<int> ranking;
    for (int i = 0; i < GameManager::kRatingCount; ++i) ranking.push_back(store->GetInt(GameManager::RatingKey(i), -1));
    const int gold = store->GetInt("GoldData", -1);
    if (log.Count(engine::LogLevel::Error) > 0) return "the save does not open cleanly";
    if (ranking == kOldRanking && gold == kOldGold) return "old";
    if (ranking == kNewRanking && gold == kNewGold) return "new";
    std::string mix = "a mix: ranking";
    for (int score : ranking) mix += " " + std::to_string(score);
    return mix + ", gold " + std::to_string(gold);
}

// One game session: the store opens the save, the score 56 and 25 gold come in, the app loses
// focus and the progress store saves. `beforeSave` runs just before the save.
void PlayAndSave(const fs::path& file, const std::function<void()>& beforeSave) {
    engine::Log::SetQuiet(true);
    PlayerPrefs::Use(PrefsStore::Open(file));
    GameManager::Instance = nullptr;
    {
        test::TestRuntime rt;
        auto* gm = rt.Make("Game")->AddComponent<GameManager>();
        rt.Frames(1);
        gm->UpdateRateGame(56);
        gm->PlussGold(25);
        if (beforeSave) beforeSave();
        rt->SendApplicationFocus(false);
        rt.runtime.reset();
    }
    PlayerPrefs::Use(PrefsStore::InMemory());
}

// --- a kill injected at the Nth sync, through a SQLite VFS that wraps the real one ---------------

sqlite3_vfs gKillingVfs;
sqlite3_vfs* gRealVfs = nullptr;
int gSyncsBeforeKill = -1;  // -1: never

// The unix VFS gives the database and its write-ahead log different method tables: each gets a
// copy with our sync.
struct Methods {
    const sqlite3_io_methods* real = nullptr;
    sqlite3_io_methods killing{};
};
Methods gMethods[4];

int KillingSync(sqlite3_file* file, int flags) {
    if (gSyncsBeforeKill >= 0 && gSyncsBeforeKill-- == 0) ::raise(SIGKILL);
    for (const Methods& m : gMethods)
        if (file->pMethods == &m.killing) return m.real->xSync(file, flags);
    return SQLITE_IOERR_FSYNC;
}

int KillingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int code = gRealVfs->xOpen(gRealVfs, name, file, flags, outFlags);
    if (code != SQLITE_OK || !file->pMethods) return code;
    for (Methods& m : gMethods) {
        if (!m.real) {
            m.real = file->pMethods;
            m.killing = *m.real;
            m.killing.xSync = KillingSync;
        }
        if (m.real == file->pMethods) {
            file->pMethods = &m.killing;
            return code;
        }
    }
    ADD_FAILURE() << "more method tables than expected";
    return code;
}

void InstallKillingVfs() {
    gRealVfs = sqlite3_vfs_find(nullptr);
    gKillingVfs = *gRealVfs;
    gKillingVfs.zName = "killing";
    gKillingVfs.xOpen = KillingOpen;
    sqlite3_vfs_register(&gKillingVfs, 1);
}

// Forks a session that is killed at its Nth sync inside the save; true when the kill came.
bool KilledAtSync(const fs::path& file, int sync) {
    const pid_t child = ::fork();
    if (child == 0) {
        InstallKillingVfs();
        PlayAndSave(file, [sync] { gSyncsBeforeKill = sync; });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(GameManagerSaveTest, AKillAtAnySyncOfTheSaveKeepsTheOldProgressOrTheNew) {
    int kills = 0;
    for (int sync = 0; sync < 16; ++sync) {
        SCOPED_TRACE("killed at sync " + std::to_string(sync + 1));
        SaveFolder folder;
        WriteOldProgress(folder.file());
        const bool killed = KilledAtSync(folder.file(), sync);
        kills += killed ? 1 : 0;
        const std::string verdict = Verdict(folder.file());
        if (killed) {
            EXPECT_TRUE(verdict == "old" || verdict == "new") << verdict;
        } else {
            EXPECT_EQ(verdict, "new");
            break;  // the save ran to the end: no later sync to kill at
        }
    }
    EXPECT_GT(kills, 0) << "the save never synced";
}

// --- a real kill from outside: strace kills the process at its Nth fdatasync -----------------------

bool StraceWorks() {
    return std::system("strace -f -o /dev/null -e trace=none true >/dev/null 2>&1") == 0;
}

// The session run alone in its own process, under strace (see below).
TEST(GameManagerSaveChild, DISABLED_PlayAndSave) {
    const char* file = std::getenv("SKYLINE_SAVE_UNDER_TEST");
    if (!file) GTEST_SKIP();
    PlayAndSave(file, {});
}

TEST(GameManagerSaveTest, AKillFromOutsideAtAnyFdatasyncKeepsTheOldProgressOrTheNew) {
    if (!StraceWorks()) GTEST_SKIP() << "strace is missing or cannot trace here";
    const fs::path self = fs::read_symlink("/proc/self/exe");
    int kills = 0;
    for (int when = 1; when <= 30; ++when) {
        SCOPED_TRACE("killed at fdatasync " + std::to_string(when));
        SaveFolder folder;
        WriteOldProgress(folder.file());
        const std::string command = "SKYLINE_SAVE_UNDER_TEST='" + folder.file().string() +
                                    "' strace -f -o /dev/null -e trace=fdatasync -e inject=fdatasync:signal=KILL:when=" +
                                    std::to_string(when) + " '" + self.string() +
                                    "' --gtest_also_run_disabled_tests --gtest_filter=GameManagerSaveChild.* "
                                    ">/dev/null 2>&1";
        const int status = std::system(command.c_str());
        const bool killed = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string verdict = Verdict(folder.file());
        if (killed) {
            ++kills;
            EXPECT_TRUE(verdict == "old" || verdict == "new") << verdict;
        } else {
            EXPECT_EQ(verdict, "new");
            break;
        }
    }
    EXPECT_GT(kills, 0);
}

// --- counters ---------------------------------------------------------------------------------------

TEST(GameManagerGoldTest, GoldStopsAtTheEndsOfIntAndIsSavedSo) {
    PlayerPrefs::Use(PrefsStore::InMemory());
    GameManager::Instance = nullptr;
    PlayerPrefs::SetInt("GoldData", INT_MAX - 10);
    test::TestRuntime rt;
    auto* gm = rt.Make("Game")->AddComponent<GameManager>();
    rt.Frames(1);
    gm->PlussGold(500);
    EXPECT_EQ(gm->GetGold(), INT_MAX);
    rt->SendApplicationFocus(false);
    EXPECT_EQ(PlayerPrefs::GetInt("GoldData", 0), INT_MAX);
    gm->PlussGold(INT_MAX);
    EXPECT_EQ(gm->GetGold(), INT_MAX);
    rt.runtime.reset();
    PlayerPrefs::Use(PrefsStore::InMemory());
}

}  // namespace
