/*
 * Opens a SQLite save file, judges whether it is the game's, loads its rows and writes changes
 * back. A connection starts in ConnectWith, which keeps SQLite from tidying side files on close.
 * Inspect then classifies the file and fills the entries, and MakeWritable must succeed before
 * Begin, Put, Erase, EraseAll or Commit, because it prepares their statements. Failures travel as
 * a false return, with the code and text left in _lastCode and _lastError for Inspect and the
 * store to read.
 */
#include "engine/prefs/PrefsDatabase.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// WITHOUT ROWID matters to CheckShape too: the primary key then has no index entry of its own in
// sqlite_schema, so a file of ours lists exactly one object. A change to these columns must be
// matched there.
constexpr const char* CreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT NOT NULL PRIMARY KEY,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
    " value"  // no declared type: SQLite keeps each value exactly as bound
    ") WITHOUT ROWID";

// The kind is replaced along with the value, so a key that held an int can become a float without
// being erased first.
constexpr const char* PutSql =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Locked or out of memory says nothing about the file itself: never move it aside for that.
bool IsPassing(int code) {
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, which is SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

// Reads the first bytes ourselves: SQLite opening a file that is not a
// database would still adopt (and later delete) a -wal lying beside it.
std::string CheckHeader(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    // A missing or empty file is no fault here: the empty reason lets Inspect go on and find it
    // Blank.
    if (error || size == 0) {
        // SQLite deletes the -wal of an empty main file; keep such a pair for the player instead.
        fs::path wal = file;
        wal += "-wal";
        const std::uintmax_t walSize = fs::file_size(wal, error);
        if (!error && walSize > 0) return "the file is empty but a write-ahead log lies beside it";
        return {};
    }
    // The header of a SQLite database alone takes 100 bytes, so a shorter file that is not empty
    // cannot be one.
    if (size < 100) return "too short to be a SQLite database (" + std::to_string(size) + " bytes)";
    std::array<char, 16> magic{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(magic.data(), magic.size())) return "cannot read the file";
    // Compares 16 bytes, the 15 visible characters and the literal's closing zero, which is part
    // of the signature.
    if (std::memcmp(magic.data(), "SQLite format 3", 16) != 0) return "not a SQLite database";
    return {};
}

fs::path Absolute(const fs::path& file) {
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    // If the path cannot be made absolute, the caller's path is used as given rather than failing
    // the open.
    return error ? file : absolute;
}

}  // namespace

std::string PrefsDatabase::PathText(const fs::path& file) {
    const std::u8string text = file.u8string();
    return std::string(text.begin(), text.end());
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::Connect(const fs::path& file, std::string& error) {
    // Absolute, so a name starting with "file:" is never taken for a URI.
    const fs::path absolute = Absolute(file);
    return ConnectWith(absolute, PathText(absolute), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

// The immutable option can only be passed in a URI, so the path has to be escaped into one.
// Connect needs no such step because it passes a plain name.
std::unique_ptr<PrefsDatabase> PrefsDatabase::ConnectReadOnly(const fs::path& file, std::string& error) {
    const fs::path absolute = Absolute(file);
    std::string uri = "file:";
    for (const char c : PathText(absolute)) {
        // The unsigned byte keeps isalnum defined for UTF-8 bytes above 127 and makes the shift
        // below give 0 to 15.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("/-._~", c)) {
            uri += c;
        } else {
            constexpr const char* digits = "0123456789ABCDEF";
            // Two hex digits per byte: a space (0x20) becomes %20 and a question mark (0x3F)
            // becomes %3F, so it cannot start the URI's query part early.
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 15];
        }
    }
    uri += "?immutable=1";
    return ConnectWith(absolute, uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::ConnectWith(const fs::path& file, const std::string& name, int flags,
                                                          std::string& error) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the message
        // and must still be closed; it is null only when there was no memory for it, and closing
        // null does nothing.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        return nullptr;
    }
    // From here on codes may carry extra detail above the low byte, so comparisons with primary
    // codes must mask it, as IsPassing does.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);  // another instance may hold the write lock for a moment
    // Until we know the file is ours, closing must not checkpoint and delete a -wal beside it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto database = std::unique_ptr<PrefsDatabase>(new PrefsDatabase(db));
    // Keeps the real path, not the name given to SQLite, which may be an escaped URI; CheckHeader
    // and stat need the former.
    database->_file = file;
    return database;
}

PrefsDatabase::~PrefsDatabase() {
    // Statements go first, since sqlite3_close refuses to close a connection that still has some.
    // Those never prepared are null, which sqlite3_finalize ignores.
    for (sqlite3_stmt* statement : {_begin, _commit, _rollback, _put, _erase, _eraseAll}) sqlite3_finalize(statement);
    sqlite3_close(_db);
}

// The checks run from cheap to costly, and each relies on the ones before it. The store moves
// Foreign and Damaged files aside but leaves Newer and Unavailable ones in place, so a wrong
// answer here can take a good save out of use.
PrefsDatabase::Inspection PrefsDatabase::Inspect() {
    Inspection result;
    result.reason = CheckHeader(_file);
    // The content is still the default Damaged here, as it is in the later returns that set only a
    // reason.
    if (!result.reason.empty()) return result;

    // Turns a failed query into a result. A passing trouble such as a lock gives Unavailable,
    // which keeps the file where it is; other codes give Damaged.
    auto failed = [&](int code, const std::string& what) {
        result.content = IsPassing(code) ? Content::Unavailable : Content::Damaged;
        switch (code & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED: result.reason = "another program holds it locked: " + _lastError; break;
            case SQLITE_READONLY: result.reason = "the file or its folder is read-only: " + _lastError; break;
            default: result.reason = what + ": " + _lastError; break;
        }
        return result;
    };
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    // The first query makes SQLite really read the file, so a lock or corruption that opening did
    // not notice shows up here.
    if (!QueryNumber("PRAGMA application_id", applicationId)) return failed(_lastCode, "cannot read it");
    if (!QueryNumber("PRAGMA user_version", version)) return failed(_lastCode, "cannot read it");
    if (!QueryNumber("SELECT count(*) FROM sqlite_schema", objects)) return failed(_lastCode, "cannot read it");

    if (applicationId != PrefsStore::ApplicationId) {
        // Both must hold: a database with id 0 and even one table belongs to someone else and must
        // not be set up as ours.
        if (applicationId == 0 && objects == 0) {
            result.content = Content::Blank;
            return result;
        }
        result.content = Content::Foreign;
        result.reason = applicationId == 0 ? "another program's database: it has tables but not our application id"
                                           : "another program's database: its application id is " +
                                                 std::to_string(applicationId);
        return result;
    }
    // Decided before the integrity and shape checks, so a later schema with other tables is
    // reported as Newer and not as Foreign, which would get it moved aside.
    if (version > PrefsStore::SchemaVersion) {
        result.content = Content::Newer;
        result.reason = "written by a newer version of the game (schema " + std::to_string(version) + ")";
        return result;
    }
    if (version != PrefsStore::SchemaVersion) {
        result.reason = "unknown schema version " + std::to_string(version);
        return result;
    }

    std::string verdict;
    // Only the first row is read: it is "ok" for a sound file and otherwise the first problem
    // found.
    if (!QueryText("PRAGMA quick_check", verdict)) return failed(_lastCode, "integrity check failed");
    if (verdict != "ok") {
        result.reason = "integrity check failed: " + verdict;
        return result;
    }
    std::string shape;
    // Two separate outcomes: false means the query itself failed, while true with a non-empty text
    // means it worked and the shape is wrong.
    if (!CheckShape(shape)) return failed(_lastCode, "cannot read its tables");
    if (!shape.empty()) {
        // Ours by its marks but not by its table: writes would fail on every start, for ever.
        result.content = Content::Foreign;
        result.reason = shape;
        return result;
    }
    if (!LoadEntries(result)) return failed(_lastCode, "cannot read the prefs table");
    result.content = Content::Ours;
    return result;
}

// The one table, as CreateTableSql makes it: key (the primary key), kind and value. Anything
// else in the file (another table, an index, a trigger) is not ours either.
bool PrefsDatabase::CheckShape(std::string& problem) {
    std::vector<std::string> objects;
    if (!QueryColumn("SELECT type || ' ' || name FROM sqlite_schema ORDER BY name", objects)) return false;
    if (objects.size() != 1 || objects.front() != "table prefs") {
        problem = "its tables are not ours: it should hold only the table prefs, it holds " +
                  std::to_string(objects.size()) + " objects";
        // Names at most three objects: two give " (index a, table prefs)", and five give the first
        // three followed by ", ...)".
        for (std::size_t i = 0; i < objects.size() && i < 3; ++i) problem += (i == 0 ? " (" : ", ") + objects[i];
        if (!objects.empty()) problem += objects.size() > 3 ? ", ...)" : ")";
        return true;
    }
    std::vector<std::string> columns;
    if (!QueryColumn("SELECT name || ':' || pk FROM pragma_table_info('prefs') ORDER BY cid", columns))
        return false;
    // The number is the column's place in the primary key, counted from 1, with 0 for columns
    // outside it. Ordering by cid makes the column order count as well.
    const std::vector<std::string> expected = {"key:1", "kind:0", "value:0"};
    if (columns != expected) {
        problem = "its prefs table has the wrong shape: it needs the columns key (the primary key), kind and value";
        return true;
    }
    return true;
}

bool PrefsDatabase::QueryColumn(const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* statement = nullptr;
    if (!Prepare(statement, sql)) return false;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows.emplace_back(text ? text : "");
    }
    // Fail copies the message before the statement is finalized, as later calls on the connection
    // may change it.
    const bool ok = code == SQLITE_DONE || Fail(code);
    sqlite3_finalize(statement);
    return ok;
}

// Accepts a row only if its kind agrees with the type SQLite stored. Other rows are counted and
// skipped, so one odd row does not cost the player the rest.
bool PrefsDatabase::LoadEntries(Inspection& result) {
    sqlite3_stmt* select = nullptr;
    if (!Prepare(select, "SELECT key, kind, value FROM prefs")) return false;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The byte count keeps a key whole even if it contains a zero character.
        const std::string key = keyText ? std::string(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)))
                                        : std::string();
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const std::string_view kind = kindText ? kindText : "";
        const int type = sqlite3_column_type(select, 2);
        std::optional<PrefsValue> value;
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(select, 2);
            // SQLite integers have 64 bits; 2147483648 does not fit a 32-bit int, so such a row is
            // skipped rather than wrapped to a negative number.
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                value = static_cast<int>(number);
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            value = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (kind == "float" && type == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();  // SQLite stores a bound NaN as NULL
        }
        if (!keyText || !value) {
            // The count is compared before it goes up, so only the first skipped row sets the key.
            if (result.skippedRows++ == 0) result.firstSkippedKey = key;
            continue;
        }
        result.entries.push_back({key, *value});
    }
    const bool ok = code == SQLITE_DONE || Fail(code);
    sqlite3_finalize(select);
    return ok;
}

// Call only after Inspect answered Ours (blank false) or Blank (blank true). On false the
// connection is not ready for writes, and LastError says why.
bool PrefsDatabase::MakeWritable(bool blank) {
    // The file is now known to be ours, so closing may again fold the -wal into it.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string mode;
    if (!QueryText("PRAGMA journal_mode=WAL", mode)) return false;
    if (mode != "wal")
        Log::Warning("Prefs: '" + PathText(_file) + "' cannot use a write-ahead log (journal mode is " + mode +
                     "); saving still syncs every write");
    if (!Exec("PRAGMA synchronous=FULL")) return false;
    if (!Prepare(_begin, "BEGIN IMMEDIATE") || !Prepare(_commit, "COMMIT") || !Prepare(_rollback, "ROLLBACK"))
        return false;
    // Taking the write lock is what proves a read-only file or folder early.
    if (!Begin()) return false;
    // Table, id and version are written in one transaction: a crash midway leaves the file blank,
    // never a table without our marks, which Inspect would call Foreign.
    if (blank) {
        const std::string stamp = "PRAGMA application_id=" + std::to_string(PrefsStore::ApplicationId);
        const std::string version = "PRAGMA user_version=" + std::to_string(PrefsStore::SchemaVersion);
        if (!Exec(CreateTableSql) || !Exec(stamp.c_str()) || !Exec(version.c_str())) {
            Rollback();
            return false;
        }
    }
    if (!Commit()) {
        Rollback();
        return false;
    }
    // Prepared only now because SQLite looks up the table while preparing, and a blank file has
    // none before the commit above.
    if (!Prepare(_put, PutSql) || !Prepare(_erase, "DELETE FROM prefs WHERE key = ?1") ||
        !Prepare(_eraseAll, "DELETE FROM prefs"))
        return false;
    RememberIdentity();
    return true;
}

bool PrefsDatabase::Begin() { return Run(_begin); }
bool PrefsDatabase::Commit() { return Run(_commit); }

// May be called after any failed step, even a Begin that never opened a transaction, because
// autocommit is then still on.
void PrefsDatabase::Rollback() {
    if (sqlite3_get_autocommit(_db)) return;  // SQLite already rolled back after the failure
    const std::string error = _lastError;
    const int code = _lastCode;
    Run(_rollback);
    _lastError = error;  // the first failure is the one worth reporting
    _lastCode = code;
}

// The key is bound without a copy, so its memory must last until Run has stepped the statement and
// cleared the bindings. Widening a float to double is exact, so LoadEntries gets the same number
// back.
bool PrefsDatabase::Put(std::string_view key, const PrefsValue& value) {
    BindKey(_put, key);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_text(_put, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(_put, 3, *number);
    } else {
        sqlite3_bind_text(_put, 2, "float", 5, SQLITE_STATIC);
        sqlite3_bind_double(_put, 3, static_cast<double>(std::get<float>(value)));
    }
    return Run(_put);
}

// Erasing a key that is not in the table succeeds too; the store relies on this when it deletes a
// key that was never saved.
bool PrefsDatabase::Erase(std::string_view key) {
    BindKey(_erase, key);
    return Run(_erase);
}

bool PrefsDatabase::EraseAll() { return Run(_eraseAll); }

bool PrefsDatabase::IsStillThere() const {
#if defined(_WIN32)
    return true;  // Windows does not let an open file be deleted
#else
    struct stat info {};
    // Without a remembered identity there is nothing to compare, so the file counts as present and
    // writing goes on.
    if (!_identityKnown) return true;
    if (::stat(PathText(_file).c_str(), &info) != 0) return false;
    // The path alone is not enough: another file renamed onto it has a different inode, while our
    // connection still writes to the old one.
    return static_cast<std::uint64_t>(info.st_dev) == _device && static_cast<std::uint64_t>(info.st_ino) == _inode;
#endif
}

void PrefsDatabase::RememberIdentity() {
#if !defined(_WIN32)
    struct stat info {};
    if (::stat(PathText(_file).c_str(), &info) != 0) return;
    _device = static_cast<std::uint64_t>(info.st_dev);
    _inode = static_cast<std::uint64_t>(info.st_ino);
    _identityKnown = true;
#endif
}

void PrefsDatabase::BindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL, not "".
    const char* text = key.data() ? key.data() : "";
    sqlite3_bind_text(statement, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
}

bool PrefsDatabase::Exec(const char* sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK) return true;
    _lastCode = code;
    // sqlite3_exec returns its own message, which is copied before it is freed; sqlite3_free
    // accepts null.
    _lastError = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return false;
}

bool PrefsDatabase::QueryNumber(const char* sql, std::int64_t& number) {
    sqlite3_stmt* statement = nullptr;
    if (!Prepare(statement, sql)) return false;
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) number = sqlite3_column_int64(statement, 0);
    // A query that yields no row counts as a failure and leaves the number as the caller set it.
    const bool ok = code == SQLITE_ROW || Fail(code);
    sqlite3_finalize(statement);
    return ok;
}

bool PrefsDatabase::QueryText(const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    if (!Prepare(statement, sql)) return false;
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        text = value ? value : "";
    }
    const bool ok = code == SQLITE_ROW || Fail(code);
    sqlite3_finalize(statement);
    return ok;
}

bool PrefsDatabase::Prepare(sqlite3_stmt*& statement, const char* sql) {
    // The persistent flag tells SQLite that the statement may be kept for long. On failure the
    // statement is set to null, so callers have nothing to finalize.
    const int code = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return code == SQLITE_OK || Fail(code);
}

bool PrefsDatabase::Run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    const bool ok = code == SQLITE_DONE || code == SQLITE_ROW || Fail(code);
    // Reset makes the statement ready for its next use, and clearing drops the pointer to the
    // caller's key. Both come after Fail has saved the error.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

// Returning false lets callers write "ok || Fail(code)" to record the error and give the result in
// one expression.
bool PrefsDatabase::Fail(int code) {
    _lastCode = code;
    _lastError = sqlite3_errmsg(_db);
    // The connection may have no error of its own to tell, so the general text for the code is
    // used instead.
    if (_lastError.empty() || _lastError == "not an error") _lastError = sqlite3_errstr(code);
    return false;
}

}  // namespace engine
