#pragma once

#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite side of PrefsStore: one connection, one table, statements
// prepared once. It only says what it found and what failed; what to do
// about it (move aside, go on in memory, log) is the store's business.
class PrefsDatabase {
public:
    enum class Content {
        Ours,         // our table, our schema version
        Blank,        // a new or empty file: ready to be set up
        Foreign,      // a database of some other program
        Damaged,      // not SQLite, corrupt, or unreadable
        Newer,        // ours, but from a later schema version we do not know
        Unavailable,  // fine as far as we know, but cannot be used now (locked, read-only)
    };

    struct Entry {
        std::string key;
        PrefsValue value;
    };

    struct Inspection {
        Content content = Content::Damaged;
        std::string reason;          // why, when not Ours or Blank
        std::vector<Entry> entries;  // what an Ours file holds
        int skippedRows = 0;         // rows whose kind or value we cannot read
        std::string firstSkippedKey;
    };

    // Opens (creating if missing) without reading anything yet; null and a reason if SQLite cannot.
    static std::unique_ptr<PrefsDatabase> Connect(const std::filesystem::path& file, std::string& error);
    // Reads the file as it lies, taking no locks and writing nothing, not even
    // the -shm: the last way to show a save that cannot be opened for writing.
    static std::unique_ptr<PrefsDatabase> ConnectReadOnly(const std::filesystem::path& file, std::string& error);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Reads only: never changes the file or its side files.
    Inspection Inspect();
    // Switches to WAL with full syncs, creates the table on a blank file and
    // takes the write lock once to prove writes can work.
    bool MakeWritable(bool blank);

    bool Begin();
    bool Put(std::string_view key, const PrefsValue& value);
    bool Erase(std::string_view key);
    bool EraseAll();
    bool Commit();
    void Rollback();

    // False once the file was removed or replaced behind our back; writes
    // would then land in an unlinked file that nobody will ever read.
    bool IsStillThere() const;
    const std::string& LastError() const { return _lastError; }

    // Paths in SQLite calls and log lines are UTF-8 on every platform.
    static std::string PathText(const std::filesystem::path& file);

private:
    explicit PrefsDatabase(sqlite3* db) : _db(db) {}
    static std::unique_ptr<PrefsDatabase> ConnectWith(const std::filesystem::path& file, const std::string& name,
                                                      int flags, std::string& error);

    bool LoadEntries(Inspection& result);
    bool CheckShape(std::string& problem);
    bool QueryColumn(const char* sql, std::vector<std::string>& rows);
    bool QueryNumber(const char* sql, std::int64_t& number);
    bool QueryText(const char* sql, std::string& text);
    bool Exec(const char* sql);
    bool Prepare(sqlite3_stmt*& statement, const char* sql);
    bool Run(sqlite3_stmt* statement);
    bool Fail(int code);
    void RememberIdentity();
    static void BindKey(sqlite3_stmt* statement, std::string_view key);

    sqlite3* _db = nullptr;
    std::filesystem::path _file;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _erase = nullptr;
    sqlite3_stmt* _eraseAll = nullptr;
    std::string _lastError;
    int _lastCode = 0;
    std::uint64_t _device = 0;
    std::uint64_t _inode = 0;
    bool _identityKnown = false;
};

}  // namespace engine
