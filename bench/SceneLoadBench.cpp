// Loading the endless scene, from its files to its first frame, against parsing the same JSON
// files with nlohmann-json alone: what the loader adds over reading its input.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/PreparedCache.h"
#include "game/core/GameManager.h"
#include "tools/host/GameHost.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an exception.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last two arguments turn exceptions off and allow comments in the JSON. Malformed or empty
// text gives a discarded value, which Collect passes over because it is neither string nor
// container.
nlohmann::json Parse(const fs::path& file) { return nlohmann::json::parse(ReadFile(file), nullptr, false, true); }

// Every JSON file the scene names, through its templates, sounds and animation controllers.
void Collect(const fs::path& root, const nlohmann::json& doc, std::set<fs::path>& files) {
    if (doc.is_string()) {
        const std::string& text = doc.get_ref<const std::string&>();
        // The length test asks for a name before the extension, and a path containing ".." is left
        // out.
        if (text.size() > 5 && text.ends_with(".json") && text.find("..") == std::string::npos) {
            const fs::path file = root / text;
            // Inserting before the recursion ends cycles: for a file already in the set, second is
            // false and it is not parsed again.
            if (fs::is_regular_file(file) && files.insert(file).second) Collect(root, Parse(file), files);
        }
    } else if (doc.is_structured()) {
        // Iterating an object yields its values, so keys are not looked at.
        for (const auto& item : doc) Collect(root, item, files);
    }
}

std::vector<fs::path> EndlessFiles(const fs::path& root) {
    // project.json is in the set from the start, so the list is never empty and
    // JsonParse_GameEndless can call files.front().
    std::set<fs::path> files{root / "project.json"};
    const nlohmann::json project = Parse(root / "project.json");
    for (const auto& scene : project["scenes"])
        if (scene.value("name", "") == "Game Endless") Collect(root, scene["file"], files);
    return {files.begin(), files.end()};
}

// A start as a player's second one: the prepared-asset cache is warm, so sounds are read back.
struct WarmCache {
    WarmCache() : folder(fs::temp_directory_path() / ("skyline-bench-cache-" + std::to_string(::getpid()))) {}
    ~WarmCache() {
        // The shared cache is closed before its folder goes. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        engine::PreparedCache::Shared().Close();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

void SceneLoad_GameEndless(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    // Declared outside the lambda, so one folder serves the untimed start and the timed ones.
    WarmCache cache;
    auto start = [&cache] {
        // This static outlives a host, so it is set again before each start.
        game::GameManager::gameStatus = game::GameStatus::MenuGame;
        tools::HostOptions options;
        options.headless = true;
        options.inMemoryPrefs = true;
        options.scene = "Game Endless";
        options.preparedCache = cache.folder;
        // The host is local to the lambda, so a timed iteration also covers its destruction.
        tools::GameHost host(options);
        const bool ok = host.Start() && host.Frame();
        benchmark::DoNotOptimize(ok);
        return ok;
    };
    if (!start()) state.SkipWithError("the endless scene did not start");  // fills the cache
    for (auto _ : state) start();
    engine::Log::SetQuiet(false);
}
BENCHMARK(SceneLoad_GameEndless)->Name("SceneLoad/GameEndless")->Unit(benchmark::kMillisecond);

void JsonParse_GameEndless(benchmark::State& state) {
    const fs::path root = engine::AssetDatabase::LocateDefaultRoot(nullptr);
    const std::vector<fs::path> files = EndlessFiles(root);
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so it ends as the size of one pass, which is multiplied by the
        // iterations for the throughput.
        bytes = 0;
        for (const fs::path& file : files) {
            const std::string text = ReadFile(file);
            bytes += text.size();
            auto doc = nlohmann::json::parse(text, nullptr, false, true);
            benchmark::DoNotOptimize(doc);
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    if (files.size() < 3) state.SkipWithError(("found only " + files.front().string()).c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(JsonParse_GameEndless)->Name("JsonParse/GameEndless")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
