#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using engine::PrefsStore;

// A save folder of its own for each benchmark run, removed afterwards.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skyline-prefs-bench-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~BenchFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::filesystem::path File() const { return _path / "progress.db"; }

private:
    std::filesystem::path _path;
};

void FillLevels(PrefsStore& store, int count) {
    for (int i = 0; i < count; ++i) store.SetInt("level-" + std::to_string(i) + "-best", i);
}

// The game reads prefs every frame (HUD, settings): these come from the mirror.
void BM_PrefsGetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = PrefsStore::Open(folder.File());
    FillLevels(*store, 200);
    const std::string key = "level-117-best";
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(key, 0));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetIntMissing(benchmark::State& state) {
    auto store = PrefsStore::InMemory();
    FillLevels(*store, 200);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("level-999-best", 0));
}
BENCHMARK(BM_PrefsGetIntMissing);

// Setting the value that is already saved must not cost a disk sync.
void BM_PrefsSetIntUnchanged(benchmark::State& state) {
    BenchFolder folder;
    auto store = PrefsStore::Open(folder.File());
    store->SetInt("coins", 42);
    for (auto _ : state) store->SetInt("coins", 42);
}
BENCHMARK(BM_PrefsSetIntUnchanged);

// One transaction and one full sync per changed value.
void BM_PrefsSetIntDurable(benchmark::State& state) {
    BenchFolder folder;
    auto store = PrefsStore::Open(folder.File());
    int coins = 0;
    for (auto _ : state) store->SetInt("coins", ++coins);
}
BENCHMARK(BM_PrefsSetIntDurable)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Start-up: open, check and load a save with this many keys.
void BM_PrefsOpen(benchmark::State& state) {
    BenchFolder folder;
    FillLevels(*PrefsStore::Open(folder.File()), static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PrefsStore::Open(folder.File()));
}
BENCHMARK(BM_PrefsOpen)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
