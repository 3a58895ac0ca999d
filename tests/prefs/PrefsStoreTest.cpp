/*
 * Checks what a PrefsStore gives back and what it puts in its SQLite file. The PrefsSemanticsTest
 * cases run on both the memory and the file store: each writes through _store, then passes its
 * expectations to CheckNowAndAfterReopen, which applies them to the live store and, for a file, to
 * a newly opened one. The file and batch tests work on real files, with RawDatabase as a second
 * connection where the rows themselves matter.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "prefs/RawDatabase.h"
#include "prefs/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::PrefsStore;

enum class Backing { Memory, File };

void PrintTo(Backing backing, std::ostream* out) { *out << (backing == Backing::Memory ? "Memory" : "File"); }

// Every behaviour must hold the same for the in-memory store (the fallback)
// and the file store, and for the file store again after reopening.
class PrefsSemanticsTest : public ::testing::TestWithParam<Backing> {
protected:
    void SetUp() override {
        _store = GetParam() == Backing::Memory ? PrefsStore::InMemory() : PrefsStore::Open(File());
        // A file store that fell back to memory would still pass the live checks, so the File run
        // would silently test the wrong thing without this.
        ASSERT_EQ(_store->IsPersistent(), GetParam() == Backing::File);
    }

    std::filesystem::path File() const { return _folder / "progress.db"; }

    // Runs the checks on the live store, then on a reopened one when there is a file.
    template <typename Check>
    void CheckNowAndAfterReopen(Check check) {
        {
            // The trace has its own block so that its label is gone before the reopened store gets
            // a label of its own.
            SCOPED_TRACE("live store");
            check(*_store);
        }
        if (GetParam() == Backing::Memory) return;
        // The old store must close first. Assigning directly would run Open while the first store
        // still held the file, because the right side is evaluated before the old pointer is
        // released.
        _store.reset();
        engine::LogCapture log;
        _store = PrefsStore::Open(File());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        SCOPED_TRACE("reopened store");
        check(*_store);
    }

    // Declared before _store, so it is destroyed after it: the store closes its file before the
    // folder is removed.
    TempFolder _folder;
    std::unique_ptr<PrefsStore> _store;
};

INSTANTIATE_TEST_SUITE_P(Backings, PrefsSemanticsTest, ::testing::Values(Backing::Memory, Backing::File),
                         [](const auto& param) { return param.param == Backing::Memory ? "Memory" : "File"; });

TEST_P(PrefsSemanticsTest, IntsAndFloatsComeBackBitForBit) {
    const std::vector<int> ints = {0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // Covers both zeros, the smallest normal and denormal values, the extremes and the infinities,
    // where a detour through rounded text or a plain == would hide a loss.
    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, 1.5f, -3.25f, 3.0f,
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < ints.size(); ++i) _store->SetInt("int" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) _store->SetFloat("float" + std::to_string(i), floats[i]);
    // Kept out of the list because SQLite holds no NaN: one bound as a double becomes NULL. The
    // check therefore asks for some NaN, not for the same bits.
    _store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    CheckNowAndAfterReopen([&](PrefsStore& store) {
        // The default 7 is in neither list, so a key that was lost cannot pass as a stored value.
        for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("float" + std::to_string(i), 7.0f)),
                      std::bit_cast<std::uint32_t>(floats[i]))
                << "float" << i << " = " << floats[i];
        EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
    });
}

TEST_P(PrefsSemanticsTest, MissingKeysAndTheOtherKindGiveTheDefault) {
    _store->SetInt("coins", 5);
    _store->SetFloat("volume", 0.5f);
    _store->SetInt("level", 3);
    _store->SetFloat("level", 1.25f);  // a key changes kind when set as the other kind

    CheckNowAndAfterReopen([](PrefsStore& store) {
        EXPECT_EQ(store.GetInt("missing", 7), 7);
        EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
        EXPECT_FALSE(store.HasKey("missing"));

        EXPECT_EQ(store.GetInt("coins", 7), 5);
        // No conversion between kinds: the stored int 5 read as a float gives the default 2.5, not
        // 5.0.
        EXPECT_EQ(store.GetFloat("coins", 2.5f), 2.5f);
        EXPECT_EQ(store.GetFloat("volume", 2.5f), 0.5f);
        EXPECT_EQ(store.GetInt("volume", 7), 7);
        EXPECT_TRUE(store.HasKey("coins"));
        EXPECT_TRUE(store.HasKey("volume"));

        EXPECT_EQ(store.GetFloat("level", 2.5f), 1.25f);
        // The earlier int 3 must be gone and 1.25 must not be cut to 1, so only the default 7 is
        // right.
        EXPECT_EQ(store.GetInt("level", 7), 7);
    });
}

TEST_P(PrefsSemanticsTest, OverwritingKeepsTheLatestValue) {
    for (int coins = 0; coins <= 10; ++coins) _store->SetInt("coins", coins);
    _store->SetInt("coins", 10);  // same value again
    _store->SetFloat("zero", 0.0f);
    _store->SetFloat("zero", -0.0f);  // equal as floats, but not the same value

    CheckNowAndAfterReopen([](PrefsStore& store) {
        EXPECT_EQ(store.GetInt("coins", -1), 10);
        // Comparing with == would accept either zero. A store that skipped writes it found equal
        // by == would have kept the positive one and fail here. The default 1.0 has no sign bit,
        // so a missing key fails as well.
        EXPECT_TRUE(std::signbit(store.GetFloat("zero", 1.0f)));
    });
}

TEST_P(PrefsSemanticsTest, DeleteKeyRemovesOnlyThatKey) {
    _store->SetInt("coins", 5);
    _store->SetFloat("volume", 0.5f);
    _store->DeleteKey("coins");
    // Deleting a key that was never set must do nothing: no failure, and no entry left behind.
    _store->DeleteKey("never-set");

    CheckNowAndAfterReopen([](PrefsStore& store) {
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_EQ(store.GetInt("coins", 7), 7);
        EXPECT_FALSE(store.HasKey("never-set"));
        EXPECT_EQ(store.GetFloat("volume", 2.5f), 0.5f);
    });
}

TEST_P(PrefsSemanticsTest, DeleteAllRemovesEveryKeyAndTheStoreGoesOn) {
    for (int i = 0; i < 50; ++i) _store->SetInt("level" + std::to_string(i), i);
    _store->SetFloat("volume", 0.5f);
    _store->DeleteAll();
    // Written after the wipe, so it must be the one value here that survives, both live and after
    // reopening.
    _store->SetInt("coins", 9);

    CheckNowAndAfterReopen([](PrefsStore& store) {
        for (int i = 0; i < 50; ++i) EXPECT_FALSE(store.HasKey("level" + std::to_string(i)));
        EXPECT_FALSE(store.HasKey("volume"));
        EXPECT_EQ(store.GetInt("coins", 7), 9);
    });
}

// Keys that would break a store that pasted them into SQL text.
std::vector<std::string> HostileKeys() {
    // Keep the list free of duplicates and the first two entries in place. The tests use an
    // entry's index as its value, treat entries 0 and 1 specially, and expect one row for each
    // key. The words "sentinel" and "other" must stay out, as the test below uses them itself.
    return {
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "' OR '1'='1",
        "'",
        "''",
        "\"",
        "\"prefs\"",
        ";",
        "",
        "?",
        "?1",
        ":key",
        "@key",
        "$key",
        "%",
        "_",
        "*",
        "NULL",
        "key",
        "SELECT",
        "prefs",
        "sqlite_schema",
        "line\nbreak\ttab",
        "case",
        "CASE",  // keys are case-sensitive
        "space",
        "space ",  // and trailing spaces count
        "Ünïcödé ключ 鍵 🎈",
        std::string(10000, 'k'),
    };
}

TEST_P(PrefsSemanticsTest, AnyTextIsAKeyAndNothingElseChanges) {
    const std::vector<std::string> keys = HostileKeys();
    _store->SetInt("sentinel", 99);
    // Each key gets its own index as value, so two keys taken for one show up. "case" is entry 23
    // and "CASE" entry 24: if case were ignored, the second write would win and "case" would read
    // 24.
    for (std::size_t i = 0; i < keys.size(); ++i) _store->SetInt(keys[i], static_cast<int>(i));
    // Changing the kind of one key and deleting another sends hostile text through those calls
    // too, not just through SetInt.
    _store->SetFloat(keys[0], 0.75f);
    _store->DeleteKey(keys[1]);

    CheckNowAndAfterReopen([&](PrefsStore& store) {
        EXPECT_EQ(store.GetInt("sentinel", -1), 99);
        EXPECT_EQ(store.GetFloat(keys[0], -1.0f), 0.75f);
        EXPECT_FALSE(store.HasKey(keys[1]));
        // Starts at 2 because entries 0 and 1 were changed above. The message is cut to 40 bytes
        // so that the key of 10000 characters does not flood the output.
        for (std::size_t i = 2; i < keys.size(); ++i)
            EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i)) << "key '" << keys[i].substr(0, 40) << "'";
        // Never set, so a hit would mean that a stored key such as "%" or "*" was matched as a
        // pattern.
        EXPECT_FALSE(store.HasKey("other"));
    });
}

TEST(PrefsStoreFileTest, HostileKeysAreStoredAsThemselves) {
    TempFolder folder;
    const std::filesystem::path file = folder / "progress.db";
    const std::vector<std::string> keys = HostileKeys();
    {
        auto store = PrefsStore::Open(file);
        for (const std::string& key : keys) store->SetInt(key, 1);
    }
    RawDatabase raw(file);
    const std::vector<std::string> stored = raw.Column("SELECT key FROM prefs");
    // Compared without regard to order, but with multisets rather than sets, so that a key stored
    // in two rows would be noticed.
    EXPECT_EQ(std::multiset<std::string>(stored.begin(), stored.end()),
              std::multiset<std::string>(keys.begin(), keys.end()));
    // sqlite_schema has a row for each table and index, so this fails if a key's text created or
    // dropped something, and also if the store's own schema gains an index.
    EXPECT_EQ(raw.Column("SELECT name FROM sqlite_schema"), std::vector<std::string>{"prefs"});
}

TEST(PrefsStoreFileTest, FileCarriesOurMarksAndPlainTypedValues) {
    TempFolder folder;
    const std::filesystem::path file = folder / "progress.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("coins", 12);
    store->SetFloat("volume", 0.5f);

    // Read while the store is still open: writes are on disk when the call returns.
    RawDatabase raw(file);
    // These values live in the database file itself, which is why a second connection can read
    // them.
    EXPECT_EQ(raw.Number("PRAGMA application_id"), PrefsStore::ApplicationId);
    EXPECT_EQ(raw.Number("PRAGMA user_version"), 1);
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    // typeof tells how SQLite stored the value: a number kept as text would print the same 12 but
    // say "text". Sorting by key puts coins before volume.
    EXPECT_EQ(raw.Column("SELECT kind || ' ' || typeof(value) || ' ' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"int integer 12", "float real 0.5"}));

    store->DeleteKey("coins");
    // Each query starts a new read and sees the latest commit, so the delete must have been
    // committed by the time DeleteKey returned.
    EXPECT_EQ(raw.Number("SELECT count(*) FROM prefs WHERE key = 'coins'"), 0);
    store->DeleteAll();
    EXPECT_EQ(raw.Number("SELECT count(*) FROM prefs"), 0);
}

TEST(PrefsStoreFileTest, MissingParentFoldersAreCreated) {
    TempFolder folder;
    const std::filesystem::path file = folder / "a" / "b" / "c" / "progress.db";
    {
        engine::LogCapture log;
        auto store = PrefsStore::Open(file);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->File(), file);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        store->SetInt("coins", 3);
    }
    // The second open finds the folders already there and must use them, with the value still in
    // the file.
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("coins", 0), 3);
}

// Someone edited the file by hand: what cannot be read is reported once and
// left in the file; everything else still loads.
TEST(PrefsStoreFileTest, RowsThatCannotBeReadAreSkippedWithOneError) {
    TempFolder folder;
    const std::filesystem::path file = folder / "progress.db";
    {
        auto store = PrefsStore::Open(file);
        store->SetInt("coins", 5);
    }
    {
        RawDatabase raw(file);
        // Three ways to be unreadable: text in an int row, a number above the int maximum of
        // 2147483647, and a blob in a float row.
        raw.Exec("INSERT INTO prefs VALUES ('word', 'int', 'abc'), ('huge', 'int', 5000000000),"
                 " ('blob', 'float', x'0102')");
    }
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    auto store = PrefsStore::Open(file);
    // One error for all three rows together; its text carries the number of rows.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("3 entries", engine::LogLevel::Error));
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("coins", 0), 5);
    EXPECT_FALSE(store->HasKey("word"));
    EXPECT_FALSE(store->HasKey("huge"));
    store->SetInt("word", 1);  // a later write replaces the unreadable row
    store.reset();
    // Four rows are coins, word, huge and blob: the new word took the place of the bad one, and
    // the two others were kept although the store could not read them.
    EXPECT_EQ(RawDatabase(file).Number("SELECT count(*) FROM prefs"), 4);
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("word", 0), 1);
    // The capture is still active, so this comes from the open just above: with word repaired,
    // only huge and blob are left to report.
    EXPECT_TRUE(log.Contains("2 entries", engine::LogLevel::Error));
    engine::Log::SetQuiet(false);
}

}  // namespace

namespace {

// A batch holds its writes back until its end, then writes them in one go: reads see them at
// once, the file only at the end.
TEST(PrefsBatchTest, ChangesReachTheFileTogetherWhenTheLastBatchEnds) {
    TempFolder folder;
    const std::filesystem::path file = folder / "progress.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("kept", 1);
    store->SetInt("doomed", 2);
    // Opens a new connection on every call, so it sees committed rows only, not what the store
    // holds in memory. Each row is followed by a space, which is why the expected strings end in
    // one.
    auto onDisk = [&] {
        RawDatabase raw(file);
        std::string rows;
        for (const std::string& row : raw.Column("SELECT key || '=' || value FROM prefs ORDER BY key")) rows += row + " ";
        return rows;
    };
    {
        PrefsStore::Batch outer(*store);
        store->SetInt("gold", 125);
        store->DeleteKey("doomed");
        {
            PrefsStore::Batch inner(*store);
            store->SetFloat("volume", 0.5f);
        }
        EXPECT_EQ(store->GetInt("gold", 0), 125);
        EXPECT_FALSE(store->HasKey("doomed"));
        // Neither gold nor volume is there yet and doomed still is, so deletes are held back just
        // like writes.
        EXPECT_EQ(onDisk(), "doomed=2 kept=1 ");  // the inner batch's end is not the last
    }
    EXPECT_EQ(onDisk(), "gold=125 kept=1 volume=0.5 ");
    {
        // The order inside a batch must be kept as well: if the wipe were applied after the write,
        // gold=7 would be lost.
        PrefsStore::Batch reset(*store);
        store->DeleteAll();
        store->SetInt("gold", 7);
        EXPECT_EQ(onDisk(), "gold=125 kept=1 volume=0.5 ");
    }
    EXPECT_EQ(onDisk(), "gold=7 ");
}

}  // namespace
