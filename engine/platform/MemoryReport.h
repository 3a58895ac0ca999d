#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the process's memory goes (--memory-report): what the kernel says (the peak and the
// resident set, and the resident part of every mapping sorted by kind), what the allocator
// says, and what the running systems count of their own (textures, sounds, fonts, objects).
// The kernel's figures are the truth; the counted ones say which part of them is whose.
struct MemoryReport {
    struct Counted {
        std::string kind;                    // "sprite_textures", "sound_samples", ...
        std::uint64_t items = 0;
        std::optional<std::uint64_t> bytes;  // none: the system counts items only
    };

    std::map<std::string, std::uint64_t> statusKiB;   // VmHWM, VmRSS, RssAnon, RssFile, RssShmem
    std::map<std::string, std::uint64_t> residentKiB;  // by kind of mapping, see ResidentByMapping
    std::optional<std::uint64_t> heapInUse;            // bytes malloc has handed out and not had back
    std::optional<std::uint64_t> heapFreeKept;         // bytes freed but still held by malloc
    std::vector<Counted> counted;

    // Reads /proc/self and the allocator now, and asks the running systems what they hold.
    static MemoryReport Take();

    // The kB figures of /proc/PID/status text that the report keeps.
    static std::map<std::string, std::uint64_t> StatusFigures(std::string_view status);
    // The resident kB of /proc/PID/smaps text by kind of mapping: the game binary, the graphics
    // driver (Mesa, LLVM, GL, X), SDL, other libraries, other files, the heap, anonymous memory
    // (threads' heaps, large blocks, driver buffers), stacks and the rest. `exe` is the binary.
    static std::map<std::string, std::uint64_t> ResidentByMapping(std::string_view smaps, std::string_view exe);

    std::string ToJson() const;
};

}  // namespace engine
