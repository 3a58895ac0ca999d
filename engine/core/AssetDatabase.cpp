/*
 * Turns asset paths found in data into checked files, parsed JSON and loaded assets, and caches
 * the results. A load looks for an earlier result, then for one a worker prepared, and otherwise
 * resolves the path and calls the loader registered for the type. The read-ahead walks a
 * document's strings for further paths and shares the work among threads; what they make waits
 * until a load collects it. One mutex guards documents and their mentions, another the prepared
 * results. Loaded assets, failures and memory files have no lock, so they must not change while
 * another thread uses them.
 */
#include "engine/core/AssetDatabase.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <set>
#include <thread>
#include <unordered_set>
#include <sstream>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// How one asset type is loaded. An empty extension list accepts any file name, and the kind is the
// word shown in error messages.
struct LoaderEntry {
    std::string kind;
    std::vector<std::string> extensions;
    AssetDatabase::Loader loader;
    AssetDatabase::Threads threads = AssetDatabase::Threads::MainOnly;
};

// The table is built on the first call, so registrations made by static initialisers of other
// source files work in whatever order those run.
std::map<std::type_index, LoaderEntry>& Loaders() {
    static std::map<std::type_index, LoaderEntry> loaders;
    return loaders;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// 16 * 1,048,576 = 16,777,216 bytes; a document of exactly this size is still accepted.
constexpr std::uintmax_t kMaxJsonBytes = 16u << 20;

// Ignores the resolved file and goes through LoadJson, so the prefab shares the cached document
// with the read-ahead instead of parsing it again. Only the presence of "root" is checked here,
// not what it holds.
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

// Runs during static initialisation. No thread mode is given, so templates stay main-thread
// assets: the read-ahead treats their paths as documents to read and walk, not as assets to
// prepare.
[[maybe_unused]] const bool prefabLoader = [] {
    AssetDatabase::RegisterLoader(typeid(Prefab), "template", {".json"}, LoadPrefab);
    AssetDatabase::RegisterFolder("prefabs/", typeid(Prefab));
    return true;
}();

}  // namespace

// The canonical root is what link targets are compared with later. If it cannot be worked out, the
// path as given stands in for it.
AssetDatabase::AssetDatabase(std::filesystem::path root) : _root(std::move(root)) {
    std::error_code ec;
    _canonicalRoot = std::filesystem::weakly_canonical(_root, ec);
    if (ec) _canonicalRoot = _root;
}

// Checks the text of the path before touching the disk, then checks where the file really lies. On
// success the result is the path under the root as given, not its canonical form; on failure the
// error says which rule was broken.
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
    // Takes one part at a time: "sprites/ui/lock.svg" gives "sprites", "ui" and "lock.svg", while
    // "a//b" gives an empty middle part and is refused. Without this, ".." parts could climb out
    // of the root by text alone.
    std::string_view rest = relative;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return reject("has an empty, '.' or '..' part");
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    const std::filesystem::path full = _root / std::string(relative);
    if (_memoryFiles.find(relative) != _memoryFiles.end()) return full;  // read by LoadJson from memory
    // A plain file (not a link) in a folder known to lie inside assets/ needs one call: most do.
    struct stat info {};
    const size_t slash = relative.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash);
    // lstat does not follow a link in the last part, so a linked file fails the regular-file test
    // and goes on to the full check below. FolderInside covers links among the folders before it.
    if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && FolderInside(folder)) return full;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return reject("names no file in assets/");
    // A link must not lead out of the folder.
    const auto canonical = std::filesystem::weakly_canonical(full, ec);
    if (ec) return reject("cannot be read");
    // With a root of /g/assets, a target of /g/other/x.json becomes ../other/x.json, and the
    // leading ".." gives it away. An empty result means that no relative path exists between the
    // two.
    const auto rel = canonical.lexically_relative(_canonicalRoot);
    if (rel.empty() || *rel.begin() == "..") return reject("leads outside assets/");
    return full;
}

// Answers from the set of known folders when it can. The lock is not held during the file system
// calls, so two threads may check the same folder at once; the second insertion then changes
// nothing. A refusal is not remembered and is worked out anew next time.
bool AssetDatabase::FolderInside(std::string_view folder) const {
    {
        std::lock_guard lock(_foldersMutex);
        if (_foldersInside.count(folder)) return true;
    }
    // Links anywhere on the way are followed; only a folder found inside is kept for the run.
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(_root / std::string(folder), ec);
    if (ec || !std::filesystem::is_directory(canonical, ec)) return false;
    const auto rel = canonical.lexically_relative(_canonicalRoot);
    if (rel.empty() || *rel.begin() == "..") return false;
    std::lock_guard lock(_foldersMutex);
    _foldersInside.emplace(folder);
    return true;
}

// Asks for the size before reading, so an oversized file is refused before memory is set aside for
// it. Returns a document that is const and shared, which lets several threads read it without a
// lock.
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
    // Straight into one string of the file's size: no stream buffer, no copy of it.
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // The file may have become shorter since its size was taken; cutting the string to what was
    // read keeps the unused zero bytes away from the parser.
    text.resize(static_cast<size_t>(in.gcount()));
    std::string why;
    auto doc = ParseJson(text, why);
    if (!doc) {
        error = name + ": not valid JSON (" + why + ")";
        return nullptr;
    }
    return std::make_shared<const Json>(std::move(*doc));
}

// The lock covers the cache lookup and the insertion, not the parsing, so one slow file does not
// hold up other threads. Failures are not cached here: a later call tries the file again.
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
    std::shared_ptr<const Json> doc;
    if (auto memory = _memoryFiles.find(relative); memory != _memoryFiles.end()) {
        std::string why;
        // For an oversized document the parser is not called and the reason stays empty; the
        // message below uses that to tell the two cases apart.
        auto parsed = memory->second.size() > kMaxJsonBytes ? std::nullopt : ParseJson(memory->second, why);
        if (!parsed) {
            error = std::string(relative) + ": " + (why.empty() ? "larger than 16 MiB" : "not valid JSON (" + why + ")");
            return nullptr;
        }
        doc = std::make_shared<const Json>(std::move(*parsed));
    } else {
        doc = ParseJsonFile(*file, error, relative);
    }
    if (!doc) return nullptr;
    std::lock_guard lock(_jsonMutex);
    // If two threads parsed the same file at once, emplace keeps the first document and both
    // callers get that one.
    return _json.emplace(std::string(relative), std::move(doc)).first->second;
}

// The database owns the returned object. A failure is remembered by type and path, so asking again
// gives the same error without another attempt; a type with no loader is not recorded and may be
// registered later.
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
    std::optional<Prepared> prepared;
    {
        // Moves a worker's result out and drops its entry, so it is used once. Nothing waits for a
        // worker still busy with this key: the load then does the work itself.
        std::lock_guard lock(_preparedMutex);
        if (auto it = _prepared.find(key); it != _prepared.end()) {
            prepared = std::move(it->second);
            _prepared.erase(it);
        }
    }
    // A prepared failure arrives as a null asset with its error, and is recorded below just like a
    // failure met here.
    if (prepared) {
        asset = std::move(prepared->asset);
        error = prepared->error;
    } else if (!extensionOk) {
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
    // Set after the loader has returned, for prepared assets too, so a loader cannot rely on
    // assetPath() of the object it is making.
    asset->_assetPath = std::string(relative);
    Object* raw = asset.get();
    _assets.emplace(key, std::move(asset));
    std::lock_guard lock(_preparedMutex);
    // Workers cannot look into _assets, which has no lock; this set tells them under the mutex
    // that the key needs no preparing.
    _loadedKeys.insert(key);
    return raw;
}

// Both the old and the new paths are forgotten. If a.json was in memory and b.json replaces it,
// a.json is next read from the folder and b.json from memory. No worker may be running, because
// Resolve and LoadJson read the memory files without a lock.
void AssetDatabase::SetMemoryFiles(std::map<std::string, std::string> files) {
    std::set<std::string, std::less<>> touched;
    for (const auto& [path, bytes] : _memoryFiles) touched.insert(path);
    for (const auto& [path, bytes] : files) touched.insert(path);
    {
        std::lock_guard lock(_jsonMutex);
        for (const std::string& path : touched) {
            _json.erase(path);
            _mentions.erase(path);
        }
    }
    // Matches on the path alone, so the asset goes for each type it was loaded as. This destroys
    // the objects: pointers that Load returned for these paths must not be used afterwards.
    std::erase_if(_assets, [&](const auto& entry) { return touched.count(entry.first.second) > 0; });
    std::erase_if(_failures, [&](const auto& entry) { return touched.count(entry.first.second) > 0; });
    {
        std::lock_guard lock(_preparedMutex);
        std::erase_if(_loadedKeys, [&](const auto& key) { return touched.count(key.second) > 0; });
        std::erase_if(_prepared, [&](const auto& entry) { return touched.count(entry.first.second) > 0; });
    }
    _memoryFiles.clear();
    for (auto& [path, bytes] : files) _memoryFiles.emplace(path, std::move(bytes));
}

// Registering a type again replaces its entry. The table has no lock and workers read it, so
// registration must be finished before a read-ahead starts.
void AssetDatabase::RegisterLoader(std::type_index type, std::string kindName, std::vector<std::string> extensions,
                                   Loader loader, Threads threads) {
    Loaders()[type] = {std::move(kindName), std::move(extensions), std::move(loader), threads};
}

namespace {

// The loader that may prepare this path on a worker, if any.
const LoaderEntry* PreparableLoader(std::string_view path, std::type_index& type) {
    // The folder decides the type, then the loader must allow worker threads and accept the
    // extension. `type` is written only on success. "prefabs/x.json" gives nullptr, since
    // templates load on the main thread.
    const auto kind = AssetDatabase::KindForPath(path);
    if (!kind) return nullptr;
    const auto entry = Loaders().find(*kind);
    if (entry == Loaders().end() || entry->second.threads != AssetDatabase::Threads::Any) return nullptr;
    bool extensionOk = entry->second.extensions.empty();
    for (const auto& ext : entry->second.extensions) extensionOk = extensionOk || EndsWith(path, ext);
    if (!extensionOk) return nullptr;
    type = *kind;
    return &entry->second;
}

}  // namespace

// What one document names, each once, in the order of first mention.
struct AssetDatabase::Mentions {
    std::vector<std::string> documents;  // JSON files to read ahead (templates, scenes, controllers)
    struct Asset {
        std::type_index type;
        std::string path;
        // Stays valid while the table is kept, because a std::map does not move its entries when
        // others are added.
        const LoaderEntry* loader;
    };
    std::vector<Asset> assets;  // what workers may prepare

    // Descends through arrays and the values of objects; object keys are not looked at. The views
    // in `seen` point into the document's own strings, so the document must outlive the set.
    void Collect(const Json& doc, std::unordered_set<std::string_view>& seen) {
        if (doc.is_string()) {
            const std::string& s = doc.get_ref<const std::string&>();
            // Every path names a folder; most strings of a document are no path at all.
            if (s.find('/') == std::string::npos || !seen.insert(s).second) return;
            std::type_index type = typeid(void);
            // The loader is tried first, so a JSON file that a worker can prepare is listed as an
            // asset and not also as a document.
            if (const LoaderEntry* loader = PreparableLoader(s, type)) assets.push_back({type, s, loader});
            else if (s.size() > 5 && EndsWith(s, ".json")) documents.push_back(s);  // a sound file is an asset, not read here
        } else if (doc.is_structured()) {
            for (const auto& item : doc) Collect(item, seen);
        }
    }
};

// The walk happens outside the lock, as parsing does in LoadJson; when two threads walk the same
// document, the first result stored is the one both receive.
std::shared_ptr<const AssetDatabase::Mentions> AssetDatabase::MentionsOf(const std::string& relative, const Json& doc) {
    {
        std::lock_guard lock(_jsonMutex);
        if (auto it = _mentions.find(relative); it != _mentions.end()) return it->second;
    }
    auto mentions = std::make_shared<Mentions>();
    std::unordered_set<std::string_view> seen;
    mentions->Collect(doc, seen);
    std::lock_guard lock(_jsonMutex);
    return _mentions.emplace(relative, std::move(mentions)).first->second;
}

// Does off the main thread what Load does after its lookups, and stores the outcome, error
// included, for Load to collect. The loader comes as void* because its type is local to this
// source file and the class declaration cannot name it.
void AssetDatabase::PrepareOne(std::type_index type, const std::string& relative, const void* loader) {
    const auto key = std::make_pair(type, relative);
    {
        std::lock_guard lock(_preparedMutex);
        if (_prepared.count(key) || _loadedKeys.count(key)) return;
    }
    Prepared out;
    if (auto file = Resolve(relative, out.error)) {
        try {
            out.asset = static_cast<const LoaderEntry*>(loader)->loader(*this, *file, relative, out.error);
        } catch (const Json::exception& e) {
            // As Load says it: a worker must not end the game either.
            out.asset.reset();
            out.error = ShownInput(relative) + ": cannot be read (" + e.what() + ")";
        }
    }
    std::lock_guard lock(_preparedMutex);
    // Checked a second time because the main thread may have loaded the asset while this thread
    // worked; the result is then dropped. If another worker stored one first, emplace leaves that
    // in place.
    if (!_loadedKeys.count(key)) _prepared.emplace(key, std::move(out));  // unless loaded meanwhile
}

// One walk of reading and preparing: a queue of jobs that the calling thread and up to
// workers - 1 threads of its own take from; threads start only while there is more to do than
// hands. A document already read and walked is expanded at once, without a job.
class AssetDatabase::Preparation {
public:
    // A worker count of 0 is raised to 1, which means the calling thread alone. The progress
    // function is held by reference and must outlive this object.
    Preparation(AssetDatabase& db, unsigned workers, const std::function<void(float)>& progress)
        : _db(db), _workers(std::max(1u, workers)), _progress(progress) {}
    // Joins before the members go: the sets declared after _threads would otherwise be destroyed
    // while threads could still use them.
    ~Preparation() { Join(); }

    void AddDocument(const std::string& path, const Mentions* known) {
        std::lock_guard lock(_mutex);
        if (!_documentsSeen.insert(path).second) return;
        if (known) Expand(*known);
        else Push({true, typeid(void), path, nullptr});
    }
    // Works with the threads until every job is done.
    void Run() {
        Work();
        Join();
    }

private:
    struct Job {
        bool document;
        std::type_index type;
        std::string path;
        const LoaderEntry* loader;
    };

    // A worker needs the mutex to finish its loop, so joining with the mutex held would wait
    // forever. The threads are therefore moved to a local list, whose destruction joins them.
    void Join() {
        std::vector<std::jthread> threads;
        {
            std::lock_guard lock(_mutex);
            threads.swap(_threads);
        }
    }  // joined here, outside the lock

    // The loop of every thread, the caller's included. The mutex is held except while a job runs,
    // so queue and counters change together and the slow work overlaps.
    void Work() {
        std::unique_lock lock(_mutex);
        for (;;) {
            // An empty queue is not the end while a job is running, since a document being read
            // may add more. The work is over when the queue is empty and nobody is busy.
            _wake.wait(lock, [this] { return !_queue.empty() || _busy == 0; });
            if (_queue.empty()) break;
            Job job = std::move(_queue.front());
            _queue.pop_front();
            ++_busy;
            lock.unlock();
            std::shared_ptr<const Mentions> found;
            if (job.document) {
                std::string why;  // the load that needs the file says what is wrong with it
                if (auto doc = _db.LoadJson(job.path, why)) found = _db.MentionsOf(job.path, *doc);
            } else {
                _db.PrepareOne(job.type, job.path, job.loader);
            }
            lock.lock();
            // Queued under the same hold of the lock that lowers _busy, so no waiting thread can
            // take the walk for finished in between. This thread still counts as busy here, which
            // Push relies on when it counts free hands.
            if (found) Expand(*found);
            --_busy;
            ++_done;
            // Called with the mutex held, so calls do not overlap, but a slow function delays the
            // other threads. The share can fall as work is found: 1 of 2 is 0.5, and if the second
            // document names four more jobs, 2 of 6 is 0.33.
            if (_progress) _progress(static_cast<float>(_done) / static_cast<float>(std::max<size_t>(_known, 1)));
            _wake.notify_all();
        }
        _wake.notify_all();
    }

    // Under the lock: queues what a document names, and walks at once into documents walked before.
    void Expand(const Mentions& first) {
        // A list of its own replaces recursion, and _documentsSeen ends the walk when documents
        // name each other. `hold` keeps the mentions alive while `pending` has plain pointers to
        // them.
        std::vector<const Mentions*> pending{&first};
        std::vector<std::shared_ptr<const Mentions>> hold;
        while (!pending.empty()) {
            const Mentions& m = *pending.back();
            pending.pop_back();
            for (const auto& asset : m.assets) PushAsset(asset);
            for (const std::string& path : m.documents) {
                if (!_documentsSeen.insert(path).second) continue;
                if (auto known = Known(path)) {
                    pending.push_back(known.get());
                    hold.push_back(std::move(known));
                } else {
                    Push({true, typeid(void), path, nullptr});
                }
            }
        }
    }
    // Takes a database mutex while _mutex is held. The opposite order must not occur, which is why
    // Work releases _mutex before it calls into the database.
    std::shared_ptr<const Mentions> Known(const std::string& path) {
        std::lock_guard lock(_db._jsonMutex);
        auto it = _db._mentions.find(path);
        return it == _db._mentions.end() ? nullptr : it->second;
    }
    // Marks the asset as seen even when it turns out to be prepared or loaded already, so a second
    // mention skips the database lock.
    void PushAsset(const Mentions::Asset& asset) {
        if (!_assetsSeen.insert({asset.type, asset.path}).second) return;
        {
            std::lock_guard lock(_db._preparedMutex);
            const auto key = std::make_pair(asset.type, asset.path);
            if (_db._prepared.count(key) || _db._loadedKeys.count(key)) return;
        }
        Push({false, asset.type, asset.path, asset.loader});
    }
    // Needs _mutex held by the caller. A new thread blocks on it until the caller lets go, then
    // takes its job from the queue.
    void Push(Job job) {
        _queue.push_back(std::move(job));
        ++_known;
        // Threads of our own only while there is more queued than hands to take it.
        const size_t hands = _threads.size() + 1 - std::min(_busy, _threads.size() + 1);
        if (_queue.size() > hands && _threads.size() + 1 < _workers) _threads.emplace_back([this] { Work(); });
        _wake.notify_one();
    }

    AssetDatabase& _db;
    const size_t _workers;
    const std::function<void(float)>& _progress;
    // Guards the queue, the thread list, the counters and both seen sets.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _queue;
    std::vector<std::jthread> _threads;
    size_t _busy = 0, _known = 0, _done = 0;
    std::unordered_set<std::string> _documentsSeen;
    std::set<std::pair<std::type_index, std::string>> _assetsSeen;
};

// Reads and walks the first document on the calling thread, because its error is the one reported;
// the rest runs as jobs. `mentions` is kept here since AddDocument gets a plain pointer to it.
bool AssetDatabase::PrepareFrom(std::string_view file, unsigned workers, std::string& error,
                                const std::function<void(float)>& progress) {
    auto doc = LoadJson(file, error);
    if (!doc) return false;
    const std::string path(file);
    const auto mentions = MentionsOf(path, *doc);
    Preparation run(*this, workers, progress);
    run.AddDocument(path, mentions.get());
    run.Run();
    // When everything was done by an earlier call, no job runs and this is the single report of
    // progress.
    if (progress) progress(1.0f);
    return true;
}

// Counts stored failures too, as they also wait for Load.
size_t AssetDatabase::preparedCount() const {
    std::lock_guard lock(_preparedMutex);
    return _prepared.size();
}

std::string AssetDatabase::KindName(std::type_index type) {
    auto it = Loaders().find(type);
    return it == Loaders().end() ? std::string("asset") : it->second.kind;
}

void AssetDatabase::RegisterFolder(std::string prefix, std::type_index type) {
    Folders().emplace_back(std::move(prefix), type);
}

// Compares plain text, so a prefix needs its closing slash to stand for a whole folder. Of two
// equal prefixes the one registered first wins, because a later one must be strictly longer.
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

// A folder qualifies when it holds project.json. The first that does is returned, with the
// environment variable tried before the others; unset or empty, it is passed over without a
// warning.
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
    // readlink adds no terminating zero, so the string is built from the returned length. Where
    // the link cannot be read, the result is -1 and argv0 is used, taken relative to the current
    // directory.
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
    // The last resort is not checked: it is relative to the current directory and may not exist.
    return "assets";
}

}  // namespace engine
