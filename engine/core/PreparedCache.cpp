/*
 * Keeps prepared assets on disk as one checksummed file per key, so that later runs can load them
 * instead of building them again. Open must succeed first; it picks the folder and adds up the
 * entries already there. A caller builds a Key from the kind of asset and its inputs, tries Read,
 * and after a miss prepares the data and hands it to Write. Write evicts old entries to stay under
 * the size cap, then renames a finished temporary file into place. The settings, flags and totals
 * are guarded by _mutex, and failures turn into misses or skipped writes, not errors for the
 * caller.
 */
#include "engine/core/PreparedCache.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <xxhash.h>

#include "engine/core/Log.h"

#ifndef SKYLINE_VERSION
#define SKYLINE_VERSION "dev"
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {

// The header of every entry: magic, key, payload length, payload checksum.
constexpr std::array<char, 8> kMagic = {'S', 'K', 'Y', 'P', 'R', 'E', 'P', '1'};
// Offsets are 0 for the magic, 8 for the key, 16 for the payload length and 24 for the checksum.
// Read and Write both use these numbers directly, so change them together.
constexpr std::size_t kHeaderBytes = 8 + 8 + 8 + 8;
constexpr std::string_view kExtension = ".prep";

void PutU64(std::uint8_t* out, std::uint64_t v) {
    // Lowest byte first whatever the machine's own order: 0x0102 is stored as 02 01 followed by
    // six zeros.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t GetU64(const std::uint8_t* in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return v;
}

// Only files named like our entries are ever counted, evicted or deleted.
bool IsEntryName(const fs::path& file) {
    const std::string name = file.filename().string();
    // Sixteen hex digits plus the five characters of the extension, 21 in all. The temporary files
    // of Write have a longer name and do not match.
    if (name.size() != 16 + kExtension.size() || !name.ends_with(kExtension)) return false;
    return std::all_of(name.begin(), name.begin() + 16, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool ReadFully(int fd, void* out, std::size_t count) {
    auto* at = static_cast<std::uint8_t*>(out);
    while (count > 0) {
        const ssize_t n = ::read(fd, at, count);
        // A signal may interrupt the call before any data arrives, so it is tried again. A return
        // of 0 means the file ended early and counts as failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string Hex(std::uint64_t v) {
    // Sixteen digits and the closing zero. Padding keeps names the same length, as IsEntryName
    // expects: 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Callback for dl_iterate_phdr that appends the executable's GNU build ID to data as hex digits.
// Both returns are non-zero, which stops the iteration after the first object; without an ID the
// string stays empty.
int FindBuildId(dl_phdr_info* info, size_t, void* data) {
    auto* out = static_cast<std::string*>(data);
    // The first object is the executable itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // Program headers hold link-time addresses; dlpi_addr is added to get where the segment
        // was really loaded.
        const auto* p = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + ph.p_vaddr);
        const auto* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, p, sizeof note);
            const std::uint8_t* name = p + sizeof note;
            // Name and descriptor are each padded to a multiple of four: a name of 5 bytes takes
            // up 8.
            const std::uint8_t* desc = name + ((note.n_namesz + 3) & ~3u);
            // A note that claims to reach past its segment ends the scan of that segment before
            // its bytes are read.
            if (desc + note.n_descsz > end) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static const char* digits = "0123456789abcdef";
                for (std::uint32_t k = 0; k < note.n_descsz; ++k) {
                    out->push_back(digits[desc[k] >> 4]);
                    out->push_back(digits[desc[k] & 15]);
                }
                return 1;
            }
            p = desc + ((note.n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

}  // namespace

PreparedCache& PreparedCache::Shared() {
    static PreparedCache cache;
    return cache;
}

fs::path PreparedCache::DefaultFolder() {
    // Relative paths are skipped, so the cache folder does not depend on the working directory.
    // With neither variable usable the result is empty, and Open then returns false.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "skyline-swing";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".cache" / "skyline-swing";
    return {};
}

const std::string& PreparedCache::CodeVersion() {
    // Worked out once. As part of each key it keeps a build from picking up entries prepared by a
    // build with another ID; their files simply go unused until they are evicted.
    static const std::string version = [] {
        std::string id;
        dl_iterate_phdr(FindBuildId, &id);
        return id.empty() ? std::string("version ") + SKYLINE_VERSION : id;
    }();
    return version;
}

PreparedCache::Key::Key(std::string_view kind) : _value(XXH3_64bits(kind.data(), kind.size())) {
    Add(CodeVersion());
}

PreparedCache::Key& PreparedCache::Key::Add(std::span<const std::uint8_t> bytes) {
    // Chained so that the order and the boundaries of the parts matter.
    std::uint8_t length[8];
    PutU64(length, bytes.size());
    // The length is hashed before the bytes, each seeded with the value so far. "ab" then "c"
    // differs from "a" then "bc" already at the first length, 2 against 1.
    _value = XXH3_64bits_withSeed(length, sizeof length, _value);
    _value = XXH3_64bits_withSeed(bytes.data(), bytes.size(), _value);
    return *this;
}

PreparedCache::Key& PreparedCache::Key::Add(std::string_view text) {
    return Add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

PreparedCache::Key& PreparedCache::Key::Add(std::int64_t number) {
    std::uint8_t bytes[8];
    PutU64(bytes, static_cast<std::uint64_t>(number));
    return Add(std::span<const std::uint8_t>(bytes, sizeof bytes));
}

bool PreparedCache::Open(Settings settings) {
    std::lock_guard lock(_mutex);
    // Reset before anything can fail, so a failed second Open leaves the cache off, not running on
    // the old folder.
    _enabled = _writable = false;
    _total = 0;
    _rejected = 0;
    if (settings.folder.empty()) return false;
    std::error_code ec;
    fs::create_directories(settings.folder, ec);
    if (ec || !fs::is_directory(settings.folder, ec)) {
        Log::Info("no prepared-asset cache: " + settings.folder.string() + " cannot be made");
        return false;
    }
    // Entries from earlier runs count towards the cap as well.
    for (fs::directory_iterator it(settings.folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsEntryName(it->path()) && it->is_regular_file(ec)) _total += it->file_size(ec);
    _settings = std::move(settings);
    _enabled = true;
    // A folder that cannot be written still serves reads; Write checks this flag and returns.
    _writable = access(_settings.folder.c_str(), W_OK) == 0;
    if (!_writable) Log::Info("the prepared-asset cache " + _settings.folder.string() + " is read-only: reading only");
    return true;
}

void PreparedCache::Close() {
    std::lock_guard lock(_mutex);
    _enabled = _writable = false;
}

bool PreparedCache::enabled() const {
    std::lock_guard lock(_mutex);
    return _enabled;
}

// Reads _settings without locking; Read and Write call it with _mutex held.
fs::path PreparedCache::PathFor(const Key& key) const { return _settings.folder / (Hex(key.value()) + std::string(kExtension)); }

std::uint64_t PreparedCache::totalBytes() const {
    std::lock_guard lock(_mutex);
    return _total;
}

int PreparedCache::rejectedCount() const {
    std::lock_guard lock(_mutex);
    return _rejected;
}

std::optional<std::vector<std::uint8_t>> PreparedCache::Read(const Key& key) {
    fs::path file;
    {
        std::lock_guard lock(_mutex);
        if (!_enabled) return std::nullopt;
        file = PathFor(key);
    }
    // The file is read without the lock: the loading workers read entries side by side. Writers
    // rename whole entries into place, so an open entry is never half-written.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block
    // An absent entry is an ordinary miss and does not add to the rejected count.
    if (fd < 0) return std::nullopt;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::vector<std::uint8_t> payload;
    bool good = false;
    std::uint8_t header[kHeaderBytes];
    // The length in the header must match the real file size before anything is allocated, so a
    // damaged header cannot ask for a huge buffer. A file of 132 bytes must state a length of 100.
    if (size >= kHeaderBytes && ReadFully(fd, header, kHeaderBytes)) {
        const std::uint64_t length = GetU64(header + 16);
        if (std::memcmp(header, kMagic.data(), kMagic.size()) == 0 && GetU64(header + 8) == key.value() &&
            length == size - kHeaderBytes) {
            // Straight into its own buffer: entries can be large.
            payload.resize(length);
            good = ReadFully(fd, payload.data(), payload.size()) &&
                   XXH3_64bits(payload.data(), payload.size()) == GetU64(header + 24);
        }
    }
    if (!good) {
        std::lock_guard lock(_mutex);
        Log::Info("prepared-asset cache: " + file.filename().string() + " is broken; rebuilding it");
        // Unless another thread has put a new entry there meanwhile.
        struct stat now {};
        std::error_code ec;
        // The inode and device show whether the name still leads to the file that was read. If a
        // writer has renamed a new entry over it, that entry stays and _total is left alone.
        if (::stat(file.c_str(), &now) == 0 && now.st_ino == info.st_ino && now.st_dev == info.st_dev &&
            fs::remove(file, ec) && _total >= size)
            _total -= size;
        ++_rejected;
        return std::nullopt;
    }
    ::futimens(fd, nullptr);  // most recently used
    return payload;
}

// Stores payload and tail back to back, so the caller need not join them first; Read returns them
// as one block.
void PreparedCache::Write(const Key& key, std::span<const std::uint8_t> payload, std::span<const std::uint8_t> tail) {
    std::lock_guard lock(_mutex);
    if (!_enabled || !_writable) return;
    const std::uint64_t length = payload.size() + tail.size();
    const std::uint64_t size = kHeaderBytes + length;
    // Such an entry would not fit even in an empty cache, so it is dropped before eviction throws
    // out everything else for it.
    if (size > _settings.capBytes) return;
    EvictLocked(size);
    std::uint8_t header[kHeaderBytes];
    std::memcpy(header, kMagic.data(), kMagic.size());
    PutU64(header + 8, key.value());
    PutU64(header + 16, length);
    // Hashing in two updates gives the same value as the single call Read makes over the joined
    // bytes.
    XXH3_state_t* hash = XXH3_createState();
    XXH3_64bits_reset(hash);
    XXH3_64bits_update(hash, payload.data(), payload.size());
    XXH3_64bits_update(hash, tail.data(), tail.size());
    PutU64(header + 24, XXH3_64bits_digest(hash));
    XXH3_freeState(hash);

    const fs::path file = PathFor(key);
    // A name of our own beside the entry, so that a reader never sees half an entry.
    const fs::path temporary = file.string() + ".tmp" + std::to_string(getpid());
    bool good;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
        // Pushes out buffered data now, so that a full disk shows in good() before the rename.
        out.flush();
        good = out.good();
    }
    std::error_code ec;
    // Looks at the name itself without following a link, so a link is not taken for the regular
    // file it points to.
    const fs::file_status status = fs::symlink_status(file, ec);
    // Anything but an entry of ours under that name (a folder, a device, a link) is left alone.
    if (fs::exists(status) && !fs::is_regular_file(status)) good = false;
    // Taken before the rename, after which the old entry's size can no longer be read.
    const std::uint64_t replaced = fs::is_regular_file(status) ? fs::file_size(file, ec) : 0;
    if (good) fs::rename(temporary, file, ec);
    if (!good || ec) {
        fs::remove(temporary, ec);
        // One failure stops writing until the next Open, while reads go on because _enabled stays
        // set.
        _writable = false;
        Log::Info("prepared-asset cache: " + _settings.folder.string() + " cannot be written (full?); going on without");
        return;
    }
    // With a total of 1000, replacing an entry of 200 by one of 300 gives 1100. The min keeps the
    // unsigned total from wrapping below zero.
    _total = _total - std::min(_total, replaced) + size;
}

// Makes room for keepFree more bytes; the caller must hold _mutex. With a cap of 1000, a total of
// 900 and 300 wanted, removing an oldest entry of 400 leaves 500, and 800 fits.
void PreparedCache::EvictLocked(std::uint64_t keepFree) {
    if (_total + keepFree <= _settings.capBytes) return;
    struct Found {
        fs::file_time_type used;
        fs::path path;
        std::uint64_t size;
    };
    std::vector<Found> entries;
    std::error_code ec;
    // Counted afresh from the folder, which corrects the total for entries that other processes
    // added or removed.
    _total = 0;
    for (fs::directory_iterator it(_settings.folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsEntryName(it->path()) || !it->is_regular_file(ec)) continue;
        entries.push_back({it->last_write_time(ec), it->path(), it->file_size(ec)});
        _total += entries.back().size;
    }
    // Read renews the modification time of each entry it returns, so the oldest time marks the
    // entry unused for longest.
    std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) { return a.used < b.used; });
    for (const Found& entry : entries) {
        if (_total + keepFree <= _settings.capBytes) break;
        // An entry that cannot be removed stays in the total, and the loop goes on to the next
        // oldest.
        if (fs::remove(entry.path, ec)) _total -= std::min(_total, entry.size);
    }
}

}  // namespace engine
