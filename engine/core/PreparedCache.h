#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// What the game derives from its assets at some cost (sprites rasterised at a size, sounds
// synthesised from their descriptions), kept in the user's cache folder between starts.
//
// An entry is named by a key that hashes everything its bytes depend on: the source file, the
// parameters (a raster size), the kind, and the code that made it (the executable's build id), so
// a new build never reads an old build's output. Every entry carries its length and a checksum;
// one that is broken, truncated or not ours is deleted and rebuilt, never trusted. The folder is
// kept under a size cap by evicting the least recently used entries. When the folder cannot be
// made or written (read-only, full), the game simply works without it. Thread-safe.
class PreparedCache {
public:
    struct Settings {
        std::filesystem::path folder;               // where entries live; made if missing
        std::uint64_t capBytes = 128ull << 20;      // total size of the entries, at most
    };

    // The process-wide cache; off until Open is called.
    static PreparedCache& Shared();
    // $XDG_CACHE_HOME/skyline-swing, else $HOME/.cache/skyline-swing; empty when neither is set.
    static std::filesystem::path DefaultFolder();

    // Starts using a folder (false, with a log line, when it cannot be made: then the cache stays off).
    bool Open(Settings settings);
    void Close();
    bool enabled() const;

    // A key from the bytes an entry depends on; `kind` keeps kinds of entry apart.
    class Key {
    public:
        explicit Key(std::string_view kind);
        Key& Add(std::span<const std::uint8_t> bytes);
        Key& Add(std::string_view text);
        Key& Add(std::int64_t number);
        std::uint64_t value() const { return _value; }

    private:
        std::uint64_t _value;
    };

    // The entry's bytes, or nothing (absent, broken, or the cache is off).
    std::optional<std::vector<std::uint8_t>> Read(const Key& key);
    // Stores an entry (the payload, then the tail), evicting old ones past the cap. A failed write
    // turns writing off for the run.
    void Write(const Key& key, std::span<const std::uint8_t> payload, std::span<const std::uint8_t> tail = {});

    // For tests and the docs: the file an entry lives in, and the folder's total.
    std::filesystem::path PathFor(const Key& key) const;
    std::uint64_t totalBytes() const;
    // Entries found broken and deleted since Open.
    int rejectedCount() const;

    // The build id of the running executable (hex), or the version string when it has none.
    static const std::string& CodeVersion();

private:
    void EvictLocked(std::uint64_t keepFree);

    mutable std::mutex _mutex;
    Settings _settings;
    bool _enabled = false;
    bool _writable = false;
    std::uint64_t _total = 0;
    int _rejected = 0;
};

}  // namespace engine
