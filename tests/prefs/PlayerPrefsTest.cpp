/*
 * Drives the static preferences facade through different stores. Values set through the facade
 * must land in the store in use at that moment, and opening the same file again shows what really
 * reached the disk. One test goes without a store, and on Linux the default location is checked as
 * well.
 */
#include "engine/prefs/PlayerPrefs.h"
#include "prefs/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using engine::PlayerPrefs;
using engine::PrefsStore;

// The facade holds global state: every test leaves it without a store.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void TearDown() override { PlayerPrefs::Use(nullptr); }
    TempFolder _folder;
};

TEST_F(PlayerPrefsTest, WorksInMemoryBeforeAnyStoreIsSet) {
    // Said outright, so the test does not depend on what ran before it.
    PlayerPrefs::Use(nullptr);
    EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.0f);
    PlayerPrefs::SetInt("coins", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
}

TEST_F(PlayerPrefsTest, CallsReachTheStoreInUseAndReplacingItClosesTheOld) {
    const std::filesystem::path file = _folder / "progress.db";
    PlayerPrefs::Use(PrefsStore::Open(file));
    EXPECT_TRUE(PlayerPrefs::Store().IsPersistent());
    EXPECT_EQ(PlayerPrefs::Store().File(), file);
    PlayerPrefs::SetInt("coins", 9);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetInt("doomed", 1);
    PlayerPrefs::DeleteKey("doomed");
    EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
    EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));

    // From here the file is no longer in use, so the missing key and the DeleteAll below concern
    // memory alone.
    PlayerPrefs::Use(PrefsStore::InMemory());
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    PlayerPrefs::DeleteAll();  // only the in-memory store is cleared

    PlayerPrefs::Use(PrefsStore::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 9);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    // The value was stored as a float, so asking for an int gives the caller's default of -1, not
    // 0.75 cut down to 0.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    // This time the file's own store is cleared, and opening it once more proves that the removal
    // was saved.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Use(PrefsStore::Open(file));
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

#if defined(__linux__)
// On Linux SDL puts the folder under $XDG_DATA_HOME; pointing that at a temp
// folder keeps the test out of the real home.
TEST_F(PlayerPrefsTest, DefaultPathIsInSdlsPrefFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. It is put back
    // before the expectations run.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", _folder.Path().c_str(), 1);
    const std::filesystem::path path = PlayerPrefs::DefaultPath();
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, _folder / "SkylineSwing" / "skyline-swing" / "progress.db");
    // The temporary folder started without these subfolders, so asking for the path has to create
    // them.
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
}
#endif

}  // namespace
