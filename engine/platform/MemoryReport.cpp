/*
 * Builds a snapshot of the process's memory from three sources: the kernel's text files under
 * /proc/self, glibc's own heap counters, and item counts from the engine's subsystems. Take reads
 * the files and passes their text to StatusFigures and ResidentByMapping, which only parse
 * strings, and then asks the subsystems that exist at that moment. ToJson turns the result into
 * indented JSON. A source that is absent leaves its figures out instead of failing the report.
 */
#include "engine/platform/MemoryReport.h"

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// A file that cannot be opened gives an empty string, so on a system without /proc the parsed maps
// are simply empty.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The "123" of "Name:   123 kB"; none when the line is not that.
std::optional<std::uint64_t> KiBField(std::string_view line, std::string_view name) {
    // The colon must follow the name directly: asked for "Rss", the line "RssAnon: 5 kB" has an
    // 'A' there and is refused.
    if (!StartsWith(line, name) || line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
    std::string_view rest = line.substr(name.size() + 1);
    const size_t digits = rest.find_first_of("0123456789");
    if (digits == std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    for (size_t i = digits; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) value = value * 10 + (rest[i] - '0');
    return value;
}

void ForEachLine(std::string_view text, const std::function<void(std::string_view)>& visit) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        visit(text.substr(0, end));
        // A last line without a newline has been visited by now. Going on would remove npos + 1,
        // which wraps to 0, and visit it forever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The path of an smaps mapping line ("start-end perms offset dev inode   path"); empty for
// anonymous memory. False when the line is no mapping line.
bool MappingPath(std::string_view line, std::string& path) {
    const size_t dash = line.find('-');
    // Everything before the first dash must be lower-case hex digits. "7f00-7fff r-xp ..." passes,
    // while "Rss: 4 kB" has no dash and fails.
    if (dash == 0 || dash == std::string_view::npos || line.find_first_not_of("0123456789abcdef") != dash) return false;
    std::istringstream fields{std::string(line)};
    std::string range, perms, offset, device, inode;
    if (!(fields >> range >> perms >> offset >> device >> inode)) return false;
    // Skips the padding, then takes the rest of the line, so a path with spaces stays whole.
    std::getline(fields >> std::ws, path);
    return true;
}

// The first match wins, so the order of the tests matters: "[heap]" and "[stack" come before the
// general '[' test, and the driver names before the ".so" test, which would otherwise claim them
// as other libraries.
std::string KindOf(const std::string& path, std::string_view exe) {
    if (path.empty() || StartsWith(path, "[anon")) return "anonymous";
    if (path == "[heap]") return "heap";
    if (StartsWith(path, "[stack")) return "stacks";
    if (path.front() == '[') return "kernel";
    std::string file = path;
    // The kernel adds this suffix when a mapped file has been unlinked; "/x/libfoo.so (deleted)"
    // is sorted as "/x/libfoo.so".
    if (const size_t deleted = file.rfind(" (deleted)"); deleted != std::string::npos) file.erase(deleted);
    if (!exe.empty() && file == exe) return "game_binary";
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string base = file.substr(file.rfind('/') + 1);
    for (std::string_view folder : {"/dri/", "/gbm/", "/mesa_shader_cache/"})
        if (file.find(folder) != std::string::npos) return "graphics_driver";
    for (std::string_view driver : {"libgallium", "libLLVM", "libGL", "libEGL", "libglapi", "libgbm", "libdrm", "libvulkan",
                                    "libX", "libxcb", "libxshmfence", "libz3", "libwayland", "libsensors", "libelf",
                                    "libedit", "libxml2", "libffi"})
        if (StartsWith(base, driver)) return "graphics_driver";
    if (StartsWith(base, "libSDL2")) return "sdl_libraries";
    if (base.find(".so") != std::string::npos) return "other_libraries";
    if (StartsWith(file, "/dev/") || StartsWith(file, "/memfd:") || StartsWith(file, "/SYSV")) return "shared_memory";
    return "other_files";
}

void CountScene(const std::vector<std::unique_ptr<GameObject>>& roots, std::uint64_t& objects, std::uint64_t& components) {
    // A std::function rather than a plain lambda, because it has to call itself for the children.
    std::function<void(const GameObject&)> walk = [&](const GameObject& object) {
        ++objects;
        components += object.components().size();
        for (const Transform* child : object.transform().children()) walk(child->gameObject());
    };
    for (const auto& root : roots) walk(*root);
}

}  // namespace

std::map<std::string, std::uint64_t> MemoryReport::StatusFigures(std::string_view status) {
    std::map<std::string, std::uint64_t> figures;
    ForEachLine(status, [&figures](std::string_view line) {
        for (const char* name : {"VmHWM", "VmRSS", "RssAnon", "RssFile", "RssShmem"})
            if (auto value = KiBField(line, name)) figures[name] = *value;
    });
    return figures;
}

std::map<std::string, std::uint64_t> MemoryReport::ResidentByMapping(std::string_view smaps, std::string_view exe) {
    std::map<std::string, std::uint64_t> resident;
    // Carried from line to line: a mapping line sets it, and the figures that follow belong to
    // that mapping. An Rss line before the first mapping is dropped. Two heap mappings of 8 and 4
    // kB add up to 12.
    std::string kind;
    ForEachLine(smaps, [&](std::string_view line) {
        // Fresh for each line: when a mapping has no path, getline stops before clearing its
        // target, so a reused string would keep the previous path.
        std::string path;
        if (MappingPath(line, path)) {
            kind = KindOf(path, exe);
            return;
        }
        if (auto rss = KiBField(line, "Rss"); rss && !kind.empty()) resident[kind] += *rss;
    });
    return resident;
}

MemoryReport MemoryReport::Take() {
    MemoryReport report;
    report.statusKiB = StatusFigures(ReadText("/proc/self/status"));
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read the name is empty, and KindOf then skips its game_binary test.
    report.residentKiB = ResidentByMapping(ReadText("/proc/self/smaps"), error ? std::string() : exe.string());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // An allocator that stands in for glibc's (the address sanitizer's) answers with zeros.
    const struct mallinfo2 heap = mallinfo2();
    if (heap.arena != 0 || heap.hblkhd != 0) {
        // `uordblks` covers only the arenas; blocks with a mapping of their own are counted in
        // `hblkhd`, hence the sum.
        report.heapInUse = heap.uordblks + heap.hblkhd;
        report.heapFreeKept = heap.fordblks;
    }
#endif

    // No value for `bytes` means that the size is not measured, which ToJson keeps apart from a
    // measured 0 by leaving the entry out.
    auto add = [&report](std::string kind, std::uint64_t items, std::optional<std::uint64_t> bytes) {
        report.counted.push_back({std::move(kind), items, bytes});
    };
    if (Renderer2D* renderer = Renderer2D::Current()) {
        SpriteTextureCache& sprites = renderer->textures();
        add("sprite_textures", static_cast<std::uint64_t>(sprites.textureCount()), sprites.textureBytes());
    }
    if (UiSystem* ui = UiSystem::Current()) {
        TextCache& text = ui->textCache();
        add("text_textures", text.size(), text.textureBytes());
        add("font_faces", static_cast<std::uint64_t>(text.openFaceCount()), std::nullopt);
    }
    add("sound_samples", static_cast<std::uint64_t>(AudioClip::LiveCount()), AudioClip::LiveBytes());
    if (AudioSystem* audio = AudioSystem::Current()) {
        const AudioBackend& backend = audio->backend();
        add("sound_decoded_for_the_mixer", static_cast<std::uint64_t>(backend.heldCount()), backend.heldBytes());
    }
    // Asked first because Current returns a reference, which cannot signal that there is no
    // runtime.
    if (Runtime::HasCurrent()) {
        Runtime& runtime = Runtime::Current();
        std::uint64_t objects = 0, components = 0;
        CountScene(runtime.activeScene().roots(), objects, components);
        CountScene(runtime.keptScene().roots(), objects, components);
        add("scene_objects", objects, std::nullopt);
        add("components", components, std::nullopt);
    }
    if (PhysicsWorld* physics = PhysicsWorld::Current())
        add("physics_bodies", static_cast<std::uint64_t>(physics->bodyCount()), std::nullopt);
    return report;
}

std::string MemoryReport::ToJson() const {
    nlohmann::ordered_json doc;
    doc["process_kib"] = statusKiB;
    doc["resident_kib_by_mapping"] = residentKiB;
    // Made an object explicitly, since a default JSON value would print as null; without heap
    // figures this gives {}.
    nlohmann::ordered_json heap = nlohmann::ordered_json::object();
    if (heapInUse) heap["in_use_bytes"] = *heapInUse;
    if (heapFreeKept) heap["free_kept_bytes"] = *heapFreeKept;
    doc["malloc"] = heap;
    nlohmann::ordered_json items = nlohmann::ordered_json::object();
    for (const Counted& c : counted) {
        nlohmann::ordered_json entry = {{"items", c.items}};
        if (c.bytes) entry["bytes"] = *c.bytes;
        // Keyed by kind, so each kind may be added only once: a second entry would replace the
        // first.
        items[c.kind] = entry;
    }
    doc["counted"] = items;
    return doc.dump(2) + "\n";
}

}  // namespace engine
