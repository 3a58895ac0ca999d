#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/PreparedCache.h"
#include "tests/prefs/TempFolder.h"

namespace {

using engine::PreparedCache;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class PreparedCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        ASSERT_TRUE(cache.Open({folder / "cache", 1u << 20}));
    }
    void TearDown() override { engine::Log::SetQuiet(false); }

    TempFolder folder;
    PreparedCache cache;
    engine::LogCapture log;
};

TEST_F(PreparedCacheTest, GivesBackWhatWasWrittenUnderTheSameKeyOnly) {
    const auto key = PreparedCache::Key("raster").Add("<svg/>").Add(64);
    EXPECT_FALSE(cache.Read(key));
    cache.Write(key, Bytes("pixels"));
    EXPECT_EQ(cache.Read(key), Bytes("pixels"));
    // Every part of the key counts: another size, another kind, the parts split differently.
    EXPECT_FALSE(cache.Read(PreparedCache::Key("raster").Add("<svg/>").Add(65)));
    EXPECT_FALSE(cache.Read(PreparedCache::Key("sound").Add("<svg/>").Add(64)));
    EXPECT_NE(PreparedCache::Key("k").Add("ab").Add("c").value(), PreparedCache::Key("k").Add("a").Add("bc").value());

    PreparedCache again;  // the next start
    ASSERT_TRUE(again.Open({folder / "cache", 1u << 20}));
    EXPECT_EQ(again.Read(key), Bytes("pixels"));
}

// An entry that is not what we wrote is deleted and reads as absent, so it is rebuilt.
TEST_F(PreparedCacheTest, BrokenEntriesAreThrownAwayNeverTrusted) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&);
    };
    const Case cases[] = {
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 3); }},
        {"cut inside the header", [](const fs::path& f) { fs::resize_file(f, 10); }},
        {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"a flipped byte", [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(-2, std::ios::end);
             io.put('#');
         }},
        {"longer than it says", [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "more"; }},
        {"foreign", [](const fs::path& f) { std::ofstream(f, std::ios::trunc | std::ios::binary) << "GIF89a not ours at all"; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto key = PreparedCache::Key("entry").Add(++n);
        cache.Write(key, Bytes("the samples of a sound"));
        ASSERT_TRUE(fs::exists(cache.PathFor(key)));
        c.spoil(cache.PathFor(key));
        EXPECT_FALSE(cache.Read(key));
        EXPECT_FALSE(fs::exists(cache.PathFor(key)));
        cache.Write(key, Bytes("rebuilt"));
        EXPECT_EQ(cache.Read(key), Bytes("rebuilt"));
    }
    EXPECT_EQ(cache.rejectedCount(), static_cast<int>(std::size(cases)));
}

// An entry another key wrote, under this key's name (a copied file), is not this key's.
TEST_F(PreparedCacheTest, AnEntryUnderTheWrongNameIsRejected) {
    const auto a = PreparedCache::Key("entry").Add("a"), b = PreparedCache::Key("entry").Add("b");
    cache.Write(a, Bytes("a's bytes"));
    fs::copy_file(cache.PathFor(a), cache.PathFor(b));
    EXPECT_FALSE(cache.Read(b));
    EXPECT_EQ(cache.Read(a), Bytes("a's bytes"));
}

TEST_F(PreparedCacheTest, StaysUnderItsCapByEvictingTheLeastRecentlyUsed) {
    PreparedCache small;
    ASSERT_TRUE(small.Open({folder / "small", 3000}));
    const std::vector<std::uint8_t> kilobyte(1000 - 32, 7);  // with its header, 1000 bytes on disk
    const auto first = PreparedCache::Key("e").Add(1), second = PreparedCache::Key("e").Add(2),
               third = PreparedCache::Key("e").Add(3);
    small.Write(first, kilobyte);
    small.Write(second, kilobyte);
    small.Write(third, kilobyte);
    EXPECT_EQ(small.totalBytes(), 3000u);
    // Used long ago and just now: the second is the least recently used.
    fs::last_write_time(small.PathFor(first), fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::last_write_time(small.PathFor(second), fs::file_time_type::clock::now() - std::chrono::hours(3));
    fs::last_write_time(small.PathFor(third), fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(small.Read(first));  // a hit makes it the most recent
    small.Write(PreparedCache::Key("e").Add(4), kilobyte);
    EXPECT_LE(small.totalBytes(), 3000u);
    EXPECT_FALSE(fs::exists(small.PathFor(second)));
    EXPECT_TRUE(fs::exists(small.PathFor(first)));
    EXPECT_TRUE(fs::exists(small.PathFor(third)));
    // Nothing larger than the whole cap is kept at all.
    small.Write(PreparedCache::Key("e").Add(5), std::vector<std::uint8_t>(4000));
    EXPECT_FALSE(small.Read(PreparedCache::Key("e").Add(5)));
}

// Workers read side by side while a writer evicts under them: a hit is always whole and right,
// and an entry that went meanwhile reads as absent, not as broken (which would delete it).
TEST_F(PreparedCacheTest, ReadersMeetEvictionAndReplacementWithoutHarm) {
    PreparedCache small;
    ASSERT_TRUE(small.Open({folder / "busy", 40000}));
    auto payload = [](int n) { return std::vector<std::uint8_t>(3000 + n * 7, static_cast<std::uint8_t>(n)); };
    for (int n = 0; n < 8; ++n) small.Write(PreparedCache::Key("e").Add(n), payload(n));
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0}, hits{0};
    std::vector<std::jthread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                const int n = (i + t) % 8;
                if (auto got = small.Read(PreparedCache::Key("e").Add(n))) {
                    ++hits;
                    if (*got != payload(n)) ++wrong;
                }
            }
        });
    // Each write replaces an entry whole or evicts the oldest to stay under the cap.
    for (int round = 0; round < 300; ++round) small.Write(PreparedCache::Key("e").Add(round % 12), payload(round % 12));
    stop = true;
    readers.clear();
    EXPECT_GT(hits, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(small.rejectedCount(), 0) << "an entry that was evicted or replaced was called broken";
}

TEST_F(PreparedCacheTest, EvictionLeavesFilesThatAreNotEntriesAlone) {
    PreparedCache small;
    ASSERT_TRUE(small.Open({folder / "mixed", 1500}));
    TempFolder::Write(folder / "mixed" / "notes.txt", std::string(5000, 'x'));
    TempFolder::Write(folder / "mixed" / "0123456789abcdef.txt", "not an entry");
    small.Write(PreparedCache::Key("e").Add(1), std::vector<std::uint8_t>(900));
    small.Write(PreparedCache::Key("e").Add(2), std::vector<std::uint8_t>(900));
    EXPECT_TRUE(fs::exists(folder / "mixed" / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder / "mixed" / "0123456789abcdef.txt"));
    EXPECT_TRUE(small.Read(PreparedCache::Key("e").Add(2)));
}

TEST_F(PreparedCacheTest, NeverWritesOverWhatIsNotAnEntry) {
    const auto key = PreparedCache::Key("e").Add(1);
    fs::create_directories(cache.PathFor(key));  // a folder where the entry would go
    cache.Write(key, Bytes("x"));
    EXPECT_TRUE(fs::is_directory(cache.PathFor(key)));
    EXPECT_FALSE(cache.Read(key));
}

TEST_F(PreparedCacheTest, AFolderThatCannotBeWrittenMeansWorkingWithoutIt) {
    if (geteuid() == 0) {
        // root writes anywhere: a folder under a file cannot be made, whoever asks.
        TempFolder::Write(folder / "file", "x");
        PreparedCache blocked;
        EXPECT_FALSE(blocked.Open({folder / "file" / "cache", 1u << 20}));
        EXPECT_FALSE(blocked.enabled());
        blocked.Write(PreparedCache::Key("e"), Bytes("x"));
        EXPECT_FALSE(blocked.Read(PreparedCache::Key("e")));
        return;
    }
    fs::create_directories(folder / "ro");
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    PreparedCache readOnly;
    ASSERT_TRUE(readOnly.Open({folder / "ro", 1u << 20}));
    readOnly.Write(PreparedCache::Key("e"), Bytes("x"));
    EXPECT_FALSE(readOnly.Read(PreparedCache::Key("e")));
}

TEST_F(PreparedCacheTest, AFullDiskTurnsWritingOffForTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Entries are written beside their name, then renamed: a folder whose files all land on a
    // full device is what a full disk looks like to the writer.
    PreparedCache full;
    ASSERT_TRUE(full.Open({folder / "full", 1u << 20}));
    const auto key = PreparedCache::Key("e");
    const std::string temporary = full.PathFor(key).string() + ".tmp" + std::to_string(getpid());
    fs::create_symlink("/dev/full", temporary);
    full.Write(key, Bytes("never lands"));
    EXPECT_FALSE(full.Read(key));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    fs::remove(temporary);
    full.Write(PreparedCache::Key("f"), Bytes("x"));  // off for the rest of the run
    EXPECT_FALSE(full.Read(PreparedCache::Key("f")));
}

TEST(PreparedCacheFolder, FollowsXdgCacheHome) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(PreparedCache::DefaultFolder(), fs::path("/somewhere/cache/skyline-swing"));
    setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
    EXPECT_NE(PreparedCache::DefaultFolder().string().find(".cache/skyline-swing"), std::string::npos);
    if (old) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}

}  // namespace
