/*
 * Forks a child that writes to a store and is then killed, after which the parent opens the same
 * file and compares what it finds. One byte sent through a pipe orders the two processes: the
 * parent kills only once the child's calls have returned. The test runs on a missing file and on
 * one that already holds values, so new rows and replaced ones are both covered.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "prefs/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::PrefsStore;

struct KillCase {
    const char* name;
    bool existingSave;  // a save with earlier values is already there
};

void PrintTo(const KillCase& kill, std::ostream* out) { *out << kill.name; }

class PrefsDurabilityTest : public ::testing::TestWithParam<KillCase> {};

INSTANTIATE_TEST_SUITE_P(Saves, PrefsDurabilityTest,
                         ::testing::Values(KillCase{"FreshFile", false}, KillCase{"ExistingSave", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The child writes, says so through a pipe, and is killed without any chance
// to close the database: whatever the calls promised must be on disk.
TEST_P(PrefsDurabilityTest, ChangesSurviveSigkillRightAfterTheCallReturns) {
    TempFolder folder;
    const std::filesystem::path file = folder / "progress.db";
    // The store closes at the end of this block, before the fork, because an open SQLite
    // connection must not be carried into a child process.
    if (GetParam().existingSave) {
        auto store = PrefsStore::Open(file);
        store->SetInt("coins", 1);
        store->SetInt("doomed", 2);
        store->SetFloat("volume", 0.25f);
    }

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        engine::Log::SetQuiet(true);
        auto store = PrefsStore::Open(file);
        store->SetInt("coins", 1234);
        store->DeleteKey("doomed");
        store->SetFloat("best", 9.5f);
        const char persistent = store->IsPersistent() ? 'y' : 'n';
        // _exit leaves without running destructors, and keeps the child from returning into the
        // test runner as a second copy of it.
        if (::write(pipeEnds[1], &persistent, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(pipeEnds[1]);
    char persistent = 0;
    // With the parent's own write end closed, a child that dies early makes this return 0 instead
    // of blocking forever.
    const ssize_t got = ::read(pipeEnds[0], &persistent, 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    // These checks wait until the child is killed and reaped, since a failed ASSERT returns at
    // once and would leave it paused.
    ASSERT_EQ(got, 1) << "the child died before its writes returned";
    ASSERT_EQ(persistent, 'y');
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    engine::LogCapture log;
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("coins", 0), 1234);
    EXPECT_EQ(store->GetFloat("best", 0.0f), 9.5f);
    EXPECT_FALSE(store->HasKey("doomed"));
    // The child never touched this key, so its old value must outlive the kill too.
    if (GetParam().existingSave) {
        EXPECT_EQ(store->GetFloat("volume", 0.0f), 0.25f);
    }
}

}  // namespace
