#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsDatabase.h"

#include <array>
#include <bit>
#include <cstdint>
#include <ctime>
#include <exception>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view MemoryOnly = "progress is kept in memory only for this session";

// The side files SQLite may keep beside a database; they belong to it and move with it.
constexpr std::array<const char*, 3> SideSuffixes = {"-wal", "-shm", "-journal"};

std::string Quote(const fs::path& file) { return "'" + PrefsDatabase::PathText(file) + "'"; }

fs::path WithSuffix(fs::path file, std::string_view suffix) {
    file += std::string(suffix);
    return file;
}

bool Occupied(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

struct MoveResult {
    fs::path target;    // where the file went; empty if it did not move
    std::string error;  // set when something did not move
};

// Only a plain file (no link, no folder, no device, no pipe) is ours to move: the game may
// run as root, and what else stands at the path belongs to someone else.
std::string NotMovable(const fs::path& file) {
    std::error_code error;
    const fs::file_status own = fs::symlink_status(file, error);
    if (!fs::exists(own) || fs::is_regular_file(own)) return {};
    if (fs::is_symlink(own)) return Quote(file) + " is a symbolic link";
    if (fs::is_directory(own)) return "a folder stands at " + Quote(file);
    return Quote(file) + " is not a regular file";
}

// Renames the file and its side files to <name>.broken-<time>[-n].
// Never deletes: an earlier broken copy from the same second keeps its name.
MoveResult MoveAside(const fs::path& file) {
    MoveResult result;
    std::string refusal = NotMovable(file);
    for (const char* suffix : SideSuffixes)
        if (refusal.empty()) refusal = NotMovable(WithSuffix(file, suffix));
    if (!refusal.empty()) {
        result.error = refusal + ", which is not the game's to move";
        return result;
    }
    const fs::path base = WithSuffix(file, ".broken-" + Timestamp());
    for (int counter = 1; counter < 1000 && result.target.empty(); ++counter) {
        const fs::path candidate = counter == 1 ? base : WithSuffix(base, "-" + std::to_string(counter));
        bool free = !Occupied(candidate);
        for (const char* suffix : SideSuffixes) free = free && !Occupied(WithSuffix(candidate, suffix));
        if (free) result.target = candidate;
    }
    if (result.target.empty()) {
        result.error = "no free name beside it";
        return result;
    }
    std::error_code error;
    fs::rename(file, result.target, error);
    if (error) {
        result.target.clear();
        result.error = error.message();
        return result;
    }
    for (const char* suffix : SideSuffixes) {
        const fs::path side = WithSuffix(file, suffix);
        if (!Occupied(side)) continue;
        fs::rename(side, WithSuffix(result.target, suffix), error);
        // A stale -wal left behind would be replayed into the new save, so the caller must not start one.
        if (error && result.error.empty()) result.error = "cannot move " + Quote(side) + " (" + error.message() + ")";
    }
    return result;
}

bool SameValue(const PrefsValue& a, const PrefsValue& b) {
    if (a.index() != b.index()) return false;
    if (const int* number = std::get_if<int>(&a)) return *number == std::get<int>(b);
    // Bitwise, so -0.0 replaces 0.0 and NaN payloads are kept.
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

}  // namespace

PrefsStore::PrefsStore(fs::path file) : _file(std::move(file)) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
    try {
        auto store = std::unique_ptr<PrefsStore>(new PrefsStore(file));
        const std::string problem = store->Attach();
        if (!problem.empty()) Log::Error(problem);
        return store;
    } catch (const std::exception& error) {
        Log::Error("Prefs: cannot open save file " + Quote(file) + " (" + error.what() + "); " +
                   std::string(MemoryOnly));
    } catch (...) {
        Log::Error("Prefs: cannot open save file " + Quote(file) + "; " + std::string(MemoryOnly));
    }
    return std::unique_ptr<PrefsStore>(new PrefsStore(file));
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore({})); }

// Returns the one line to log, or nothing when the save opened cleanly.
std::string PrefsStore::Attach() {
    const std::string memoryOnly(MemoryOnly);
    if (_file.empty()) return "Prefs: no save file path is known; " + memoryOnly;
    const fs::path folder = _file.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return "Prefs: cannot create the save folder " + Quote(folder) + " (" + error.message() + "); " +
                   memoryOnly;
    }

    bool broken = false;
    const std::string first = AttachOnce(broken);
    if (!broken) return first;

    const std::string head = "Prefs: save file " + Quote(_file) + " is unusable (" + first + ")";
    const MoveResult moved = MoveAside(_file);
    if (moved.target.empty())
        return head + " and cannot be moved aside (" + moved.error + "); it is left as it is and " + memoryOnly;
    const std::string where = "; moved it to " + Quote(moved.target);
    if (!moved.error.empty()) return head + where + " but " + moved.error + "; " + memoryOnly;

    const std::string second = AttachOnce(broken);
    if (_database) return head + where + " and started a new save";
    return head + where + " but cannot start a new save there (" + second + "); " + memoryOnly;
}

// One try at the path. Sets broken when the file should be moved aside; otherwise
// returns the line to log (empty when the store is ready).
std::string PrefsStore::AttachOnce(bool& broken) {
    broken = false;
    const std::string memoryOnly(MemoryOnly);
    std::error_code statusError;
    const fs::file_status status = fs::status(_file, statusError);
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        // Never ours: left where it is, untouched.
        return "Prefs: " + std::string(fs::is_directory(status) ? "a folder stands where the save file " + Quote(_file) +
                                                                       " should be"
                                                                 : "save file " + Quote(_file) + " is not a regular file") +
               "; it is left as it is and " + memoryOnly;
    }

    std::string error;
    std::unique_ptr<PrefsDatabase> database = PrefsDatabase::Connect(_file, error);
    if (!database) {
        if (existed) {
            broken = true;
            return "cannot open it: " + error;
        }
        return "Prefs: cannot create save file " + Quote(_file) + " (" + error + "); " + memoryOnly;
    }

    PrefsDatabase::Inspection found = database->Inspect();
    switch (found.content) {
        case PrefsDatabase::Content::Foreign:
        case PrefsDatabase::Content::Damaged:
            broken = true;
            return found.reason;
        case PrefsDatabase::Content::Newer:
            return "Prefs: save file " + Quote(_file) + " was " + found.reason + "; it is left untouched and " +
                   memoryOnly;
        case PrefsDatabase::Content::Unavailable:
            database.reset();
            return "Prefs: cannot use save file " + Quote(_file) + " (" + found.reason + "); it is left untouched and " +
                   (ReadAsItLies() ? "its values were read, but changes are kept in memory only for this session"
                                   : memoryOnly);
        case PrefsDatabase::Content::Ours:
        case PrefsDatabase::Content::Blank: break;
    }

    // Loaded before the write check: a save we cannot write still shows the player's progress.
    for (PrefsDatabase::Entry& entry : found.entries) _mirror.insert_or_assign(std::move(entry.key), entry.value);
    if (!database->MakeWritable(found.content == PrefsDatabase::Content::Blank))
        return "Prefs: cannot write save file " + Quote(_file) + " (" + database->LastError() + "); " + memoryOnly;
    _database = std::move(database);

    if (found.skippedRows > 0)
        return "Prefs: save file " + Quote(_file) + " has " + std::to_string(found.skippedRows) +
               " entries of unknown kind or value (first key '" + found.firstSkippedKey.substr(0, 60) +
               "'); they are ignored and left in the file";
    return {};
}

// A save that cannot be opened for writing may still be read, so the player keeps seeing their progress.
bool PrefsStore::ReadAsItLies() {
    std::string error;
    const std::unique_ptr<PrefsDatabase> snapshot = PrefsDatabase::ConnectReadOnly(_file, error);
    if (!snapshot) return false;
    PrefsDatabase::Inspection found = snapshot->Inspect();
    if (found.content != PrefsDatabase::Content::Ours) return false;
    for (PrefsDatabase::Entry& entry : found.entries) _mirror.insert_or_assign(std::move(entry.key), entry.value);
    return true;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto found = _mirror.find(key);
    if (found == _mirror.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = _mirror.find(key);
    if (found == _mirror.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

void PrefsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Set(key, value); }

bool PrefsStore::HasKey(std::string_view key) const { return _mirror.find(key) != _mirror.end(); }

void PrefsStore::Set(std::string_view key, PrefsValue value) {
    const auto found = _mirror.find(key);
    // Games set the same value every frame; what is already on disk needs no second sync.
    const bool onDisk = !_unsavedAll && _unsaved.find(key) == _unsaved.end();
    if (found != _mirror.end() && onDisk && SameValue(found->second, value)) return;
    if (found != _mirror.end())
        found->second = value;
    else
        _mirror.emplace(std::string(key), value);
    Changed(key);
}

void PrefsStore::DeleteKey(std::string_view key) {
    const auto found = _mirror.find(key);
    if (found != _mirror.end()) _mirror.erase(found);
    Changed(key);
}

void PrefsStore::DeleteAll() {
    _mirror.clear();
    _unsavedAll = true;
    _unsaved.clear();
    if (_batches == 0) Flush();
}

bool PrefsStore::IsPersistent() const { return _database != nullptr; }
const fs::path& PrefsStore::File() const { return _file; }

PrefsStore::Batch::Batch(PrefsStore& store) : _store(store) { ++_store._batches; }

PrefsStore::Batch::~Batch() {
    if (--_store._batches == 0) _store.Flush();
}

// The mirror already holds the change; the disk catches up now, or at the end of the batch.
void PrefsStore::Changed(std::string_view key) {
    if (!_unsavedAll) _unsaved.emplace(key);
    if (_batches == 0) Flush();
}

// Writes every key whose value on disk may differ from the mirror (the changes of a batch, and
// whatever earlier failed writes left behind) as one transaction.
bool PrefsStore::Flush() {
    if (!_database) {
        _unsaved.clear();
        _unsavedAll = false;
        return false;
    }
    if (!_unsavedAll && _unsaved.empty()) return true;
    if (!_database->IsStillThere()) {
        Log::Error("Prefs: save file " + Quote(_file) + " was removed or replaced while the game was running; " +
                   std::string(MemoryOnly));
        _database.reset();
        return Flush();
    }
    const bool ok = _database->Begin() && WriteUnsaved() && _database->Commit();
    if (!ok) {
        _database->Rollback();
        if (!_writeFailing)
            Log::Error("Prefs: cannot write save file " + Quote(_file) + " (" + _database->LastError() +
                       "); the game goes on and the change is saved with the next write that succeeds");
        _writeFailing = true;
        return false;
    }
    if (_writeFailing) Log::Info("Prefs: save file " + Quote(_file) + " is written again");
    _writeFailing = false;
    _unsavedAll = false;
    _unsaved.clear();
    return true;
}

bool PrefsStore::WriteUnsaved() {
    if (_unsavedAll) {
        if (!_database->EraseAll()) return false;
        for (const auto& [key, value] : _mirror)
            if (!_database->Put(key, value)) return false;
        return true;
    }
    for (const std::string& key : _unsaved) {
        const auto found = _mirror.find(key);
        const bool ok = found != _mirror.end() ? _database->Put(key, found->second) : _database->Erase(key);
        if (!ok) return false;
    }
    return true;
}

}  // namespace engine
