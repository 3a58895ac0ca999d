#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"

namespace engine {

using Json = nlohmann::json;

// The files under assets/. Every path that comes from data goes through Resolve, so no
// file outside the folder can be named. Loaded assets are kept for the whole run.
class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root);

    const std::filesystem::path& root() const { return _root; }

    // A path as written in data ("sprites/ui/lock.svg") to the file, or an error.
    std::optional<std::filesystem::path> Resolve(std::string_view relative, std::string& error) const;

    // Parsed JSON files, shared and cached; safe to call from the loading thread.
    std::shared_ptr<const Json> LoadJson(std::string_view relative, std::string& error);
    // Parses a file that is not under the asset folder (the validator's explicit files).
    // Errors name the file as `shownAs` (by default its path).
    static std::shared_ptr<const Json> ParseJsonFile(const std::filesystem::path& file, std::string& error,
                                                     std::string_view shownAs = {});

    // Loads (once) an asset of a registered kind. Main thread only.
    Object* Load(std::type_index type, std::string_view relative, std::string& error);
    template <class T>
    T* Load(std::string_view relative, std::string& error) {
        return dynamic_cast<T*>(Load(typeid(T), relative, error));
    }

    using Loader = std::function<std::unique_ptr<Asset>(AssetDatabase& db, const std::filesystem::path& file,
                                                        std::string_view relative, std::string& error)>;
    // Modules register how their asset kinds are loaded (sprites, clips, controllers, ...). A loader
    // that touches nothing but its file (and the prepared-asset cache) may run on worker threads.
    enum class Threads { MainOnly, Any };
    static void RegisterLoader(std::type_index type, std::string kindName, std::vector<std::string> extensions,
                               Loader loader, Threads threads = Threads::MainOnly);

    // Loads ahead, on up to `workers` threads, every asset that a document file names (by path,
    // under a registered folder) and whose loader may run off the main thread, through every JSON
    // document it names (templates, controllers, clips) and theirs: the costly part of building a
    // scene (SVG parsing, sound synthesis) then happens in parallel, or on the loading thread while
    // the loading scene shows its bar. Each document is read, and each asset prepared, as soon as
    // it is found; a document is walked for what it names once per run, so asking again for what
    // is done costs little. Load takes the results, errors included. False, and why, when `file`
    // itself cannot be read; the documents it names are only read ahead (their loads report their
    // problems). `progress` hears how far it is (0..1), from the workers. Thread-safe; returns
    // when all is prepared.
    bool PrepareFrom(std::string_view file, unsigned workers, std::string& error,
                     const std::function<void(float)>& progress = {});
    // How many assets PrepareFrom has made that Load has not taken yet (tests).
    size_t preparedCount() const;
    static std::string KindName(std::type_index type);
    // Which kind of asset lives under a folder ("sprites/"), so the validator knows how to check each file.
    static void RegisterFolder(std::string prefix, std::type_index type);
    static std::optional<std::type_index> KindForPath(std::string_view relative);

    // Files that exist only in memory (the fuzzers): JSON documents found before the folder's own
    // file of the same path. Setting them again forgets whatever was loaded from the old ones and
    // the new ones' paths. Main thread, between loads.
    void SetMemoryFiles(std::map<std::string, std::string> files);

    // Finds where assets/ lives: next to the source tree, the install prefix, or beside the binary.
    static std::filesystem::path LocateDefaultRoot(const char* argv0);

private:
    std::filesystem::path _root;
    std::filesystem::path _canonicalRoot;
    // Folders (relative, "" for assets/ itself) whose real place was found inside assets/.
    bool FolderInside(std::string_view folder) const;
    mutable std::mutex _foldersMutex;
    mutable std::set<std::string, std::less<>> _foldersInside;
    std::mutex _jsonMutex;
    std::unordered_map<std::string, std::shared_ptr<const Json>> _json;
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> _assets;
    std::map<std::pair<std::type_index, std::string>, std::string> _failures;
    std::map<std::string, std::string, std::less<>> _memoryFiles;
    struct Prepared {
        std::unique_ptr<Asset> asset;
        std::string error;
    };
    mutable std::mutex _preparedMutex;
    std::map<std::pair<std::type_index, std::string>, Prepared> _prepared;
    std::set<std::pair<std::type_index, std::string>> _loadedKeys;  // what _assets holds, for the workers
    struct Mentions;
    class Preparation;
    std::unordered_map<std::string, std::shared_ptr<const Mentions>> _mentions;  // under _jsonMutex
    std::shared_ptr<const Mentions> MentionsOf(const std::string& relative, const Json& doc);
    void PrepareOne(std::type_index type, const std::string& relative, const void* loader);
};

// A template of objects (a prefab file): copied into scenes by the loader and by Instantiate.
class Prefab final : public Asset {
public:
    std::shared_ptr<const Json> data;
};

}  // namespace engine
