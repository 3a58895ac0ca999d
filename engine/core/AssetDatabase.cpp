#include "engine/core/AssetDatabase.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct LoaderEntry {
    std::string kind;
    std::vector<std::string> extensions;
    AssetDatabase::Loader loader;
};

std::map<std::type_index, LoaderEntry>& Loaders() {
    static std::map<std::type_index, LoaderEntry> loaders;
    return loaders;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

constexpr std::uintmax_t kMaxJsonBytes = 16u << 20;

std::unique_ptr<Asset> LoadPrefab(AssetDatabase& db, const std::filesystem::path&, std::string_view relative,
                                  std::string& error) {
    auto doc = db.LoadJson(relative, error);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("root")) {
        error = std::string(relative) + ": a template file holds {\"root\": {...}}";
        return nullptr;
    }
    auto prefab = std::make_unique<Prefab>();
    prefab->data = std::move(doc);
    return prefab;
}

std::vector<std::pair<std::string, std::type_index>>& Folders() {
    static std::vector<std::pair<std::string, std::type_index>> folders;
    return folders;
}

[[maybe_unused]] const bool prefabLoader = [] {
    AssetDatabase::RegisterLoader(typeid(Prefab), "template", {".json"}, LoadPrefab);
    AssetDatabase::RegisterFolder("prefabs/", typeid(Prefab));
    return true;
}();

}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root) : _root(std::move(root)) {
    std::error_code ec;
    _canonicalRoot = std::filesystem::weakly_canonical(_root, ec);
    if (ec) _canonicalRoot = _root;
}

std::optional<std::filesystem::path> AssetDatabase::Resolve(std::string_view relative, std::string& error) const {
    const auto reject = [&](const char* why) {
        error = "asset path '" + ShownInput(relative) + "' " + why;
        return std::nullopt;
    };
    if (relative.empty()) return reject("is empty");
    if (relative.size() > 256) return reject("is too long");
    if (relative.front() == '/') return reject("must be relative to assets/");
    for (char ch : relative) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '-' || ch == '.' || ch == '/';
        if (!ok) return reject("has a character outside letters, digits, '_', '-', '.', '/'");
    }
    std::string_view rest = relative;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return reject("has an empty, '.' or '..' part");
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    const std::filesystem::path full = _root / std::string(relative);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return reject("names no file in assets/");
    // A link must not lead out of the folder.
    const auto canonical = std::filesystem::weakly_canonical(full, ec);
    if (ec) return reject("cannot be read");
    const auto rel = canonical.lexically_relative(_canonicalRoot);
    if (rel.empty() || *rel.begin() == "..") return reject("leads outside assets/");
    return full;
}

std::shared_ptr<const Json> AssetDatabase::ParseJsonFile(const std::filesystem::path& file, std::string& error,
                                                         std::string_view shownAs) {
    const std::string name = shownAs.empty() ? file.string() : std::string(shownAs);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = name + ": cannot be read";
        return nullptr;
    }
    if (size > kMaxJsonBytes) {
        error = name + ": larger than 16 MiB";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = name + ": cannot be opened";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    auto doc = ParseJson(text.str(), why);
    if (!doc) {
        error = name + ": not valid JSON (" + why + ")";
        return nullptr;
    }
    return std::make_shared<const Json>(std::move(*doc));
}

std::shared_ptr<const Json> AssetDatabase::LoadJson(std::string_view relative, std::string& error) {
    {
        std::lock_guard lock(_jsonMutex);
        auto it = _json.find(std::string(relative));
        if (it != _json.end()) return it->second;
    }
    if (!EndsWith(relative, ".json")) {
        error = "asset path '" + ShownInput(relative) + "' is not a .json file";
        return nullptr;
    }
    auto file = Resolve(relative, error);
    if (!file) return nullptr;
    auto doc = ParseJsonFile(*file, error, relative);
    if (!doc) return nullptr;
    std::lock_guard lock(_jsonMutex);
    return _json.emplace(std::string(relative), std::move(doc)).first->second;
}

Object* AssetDatabase::Load(std::type_index type, std::string_view relative, std::string& error) {
    const auto key = std::make_pair(type, std::string(relative));
    if (auto it = _assets.find(key); it != _assets.end()) return it->second.get();
    if (auto it = _failures.find(key); it != _failures.end()) {
        error = it->second;
        return nullptr;
    }
    auto entry = Loaders().find(type);
    if (entry == Loaders().end()) {
        error = "no loader for this kind of asset ('" + ShownInput(relative) + "')";
        return nullptr;
    }
    const LoaderEntry& loader = entry->second;
    bool extensionOk = loader.extensions.empty();
    for (const auto& ext : loader.extensions) extensionOk = extensionOk || EndsWith(relative, ext);
    std::unique_ptr<Asset> asset;
    if (!extensionOk) {
        error = "asset path '" + ShownInput(relative) + "' is not a " + loader.kind + " file";
    } else if (auto file = Resolve(relative, error)) {
        try {
            asset = loader.loader(*this, *file, relative, error);
        } catch (const Json::exception& e) {
            // Readers check every value before using it; this catches what a check missed.
            asset.reset();
            error = ShownInput(relative) + ": cannot be read (" + e.what() + ")";
        }
    }
    if (!asset) {
        _failures[key] = error;
        return nullptr;
    }
    asset->_assetPath = std::string(relative);
    Object* raw = asset.get();
    _assets.emplace(key, std::move(asset));
    return raw;
}

void AssetDatabase::RegisterLoader(std::type_index type, std::string kindName, std::vector<std::string> extensions,
                                   Loader loader) {
    Loaders()[type] = {std::move(kindName), std::move(extensions), std::move(loader)};
}

std::string AssetDatabase::KindName(std::type_index type) {
    auto it = Loaders().find(type);
    return it == Loaders().end() ? std::string("asset") : it->second.kind;
}

void AssetDatabase::RegisterFolder(std::string prefix, std::type_index type) {
    Folders().emplace_back(std::move(prefix), type);
}

std::optional<std::type_index> AssetDatabase::KindForPath(std::string_view relative) {
    // The longest matching folder wins ("anim/clips/" over "anim/").
    std::optional<std::type_index> best;
    size_t bestLength = 0;
    for (const auto& [prefix, type] : Folders())
        if (relative.substr(0, prefix.size()) == prefix && prefix.size() > bestLength) {
            best = type;
            bestLength = prefix.size();
        }
    return best;
}

std::filesystem::path AssetDatabase::LocateDefaultRoot(const char* argv0) {
    std::error_code ec;
    auto hasProject = [&](const std::filesystem::path& dir) {
        return std::filesystem::is_regular_file(dir / "project.json", ec);
    };
    if (const char* env = std::getenv("SKYLINE_ASSETS"); env && *env) {
        if (hasProject(env)) return env;
        // Asked for and not usable: say so, then look where the game would look without it.
        Log::Warning("SKYLINE_ASSETS='" + ShownInput(env) + "' is ignored: it holds no project.json");
    }
    // Beside the binary first (a relocated install), then the build's source tree, then the prefix.
    std::filesystem::path exe;
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n > 0) exe = std::filesystem::path(std::string(buffer, static_cast<size_t>(n)));
    else if (argv0) exe = std::filesystem::absolute(argv0, ec);
    if (!exe.empty()) {
        const auto dir = exe.parent_path();
        for (const auto& candidate : {dir / "assets", dir / ".." / "share" / "skyline-swing" / "assets"})
            if (hasProject(candidate)) return std::filesystem::weakly_canonical(candidate, ec);
    }
#ifdef SKYLINE_SOURCE_ASSETS
    if (hasProject(SKYLINE_SOURCE_ASSETS)) return SKYLINE_SOURCE_ASSETS;
#endif
#ifdef SKYLINE_INSTALL_ASSETS
    if (hasProject(SKYLINE_INSTALL_ASSETS)) return SKYLINE_INSTALL_ASSETS;
#endif
    return "assets";
}

}  // namespace engine
