#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {

class PrefsDatabase;

// A stored value keeps its kind: an int is never read back as a float.
using PrefsValue = std::variant<int, float>;

// The save file: one SQLite file holding a key -> value table. Reads come from
// a copy in memory; every write reaches the disk before the call returns.
// A broken file is moved aside and a fresh one started; when nothing can be
// written the store keeps going in memory. Call it from the main thread.
class PrefsStore {
public:
    // Stamped into the file header so we never take someone else's database for ours.
    static constexpr std::int32_t ApplicationId = 0x534B5357;  // "SKSW"
    static constexpr int SchemaVersion = 1;

    // Opens or creates the file. Never throws, never fails: problems are logged
    // once and the store goes on (in memory if it must).
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<PrefsStore> InMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue) const;
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Changes made while a Batch lives reach the disk together, in one transaction, when the
    // last Batch ends: a kill in between leaves all of them or none. Reads see them at once.
    class Batch {
    public:
        explicit Batch(PrefsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsStore& _store;
    };

    // False when play goes on in memory only: nothing more will reach the disk.
    bool IsPersistent() const;
    // The file asked for (empty for InMemory()), even when it could not be used.
    const std::filesystem::path& File() const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Mirror = std::unordered_map<std::string, PrefsValue, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    explicit PrefsStore(std::filesystem::path file);

    std::string Attach();
    std::string AttachOnce(bool& broken);
    bool ReadAsItLies();
    void Set(std::string_view key, PrefsValue value);
    void Changed(std::string_view key);
    bool Flush();
    bool WriteUnsaved();

    std::filesystem::path _file;
    Mirror _mirror;
    std::unique_ptr<PrefsDatabase> _database;  // null: in memory only
    // Keys whose value on disk may differ from the mirror (held back by a batch, or left by a
    // failed write); they ride along with the next write that gets through.
    KeySet _unsaved;
    bool _unsavedAll = false;  // a DeleteAll is not on disk yet: rewrite everything
    bool _writeFailing = false;  // one error line per run of failed writes
    int _batches = 0;            // open Batch scopes: writes wait, as unsaved keys, for the last one
};

}  // namespace engine
