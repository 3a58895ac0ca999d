// One frame with 200 enemies awake at once, of every kind, each on its own path, shooting: the
// enemies' share of a frame far above what a level holds, with physics, animation and sound.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyManager.h"
#include "TimedFrames.h"
#include "tools/host/GameHost.h"

namespace bench {
namespace {

constexpr int kEnemies = 200;

void Frame_EnemyCrowd200(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    game::GameManager::gameStatus = game::GameStatus::MenuGame;
    tools::HostOptions options;
    options.headless = true;
    options.inMemoryPrefs = true;
    options.scene = "Bestiary";
    options.seed = 7;
    tools::GameHost host(options);
    engine::Runtime* runtime = host.Start() ? &host.runtime() : nullptr;
    const bool loaded = runtime && runtime->LoadSceneFromJson(
        engine::Json::parse(R"({"objects": [{"name": "Layers", "components": [{"type": "LayerManager"}]},
          {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 4.5}]}]})"),
        "Enemy Crowd");
    if (!loaded || !host.Frame()) {
        state.SkipWithError("the crowd scene did not start");
        return;
    }
    // Copies of the enemy segments side by side until there are 200 enemies: every kind, on the
    // paths the game ships, with their roofs, platforms and wake lines.
    const char* segments[] = {"gauntlet", "gremlin_walk", "bot_ferry", "bat_cloud", "drone_lifts", "fish_gaps", "lift_patrol"};
    std::vector<game::EnemyManager*> enemies;
    float x = 0.0f;
    for (int i = 0; static_cast<int>(enemies.size()) < kEnemies; ++i, x += 30.0f) {
        std::string error;
        const std::string path = std::string("prefabs/segments/") + segments[i % 7] + ".json";
        auto* prefab = runtime->assets().Load<engine::Prefab>(path, error);
        engine::GameObject* copy = prefab ? engine::Instantiate(*prefab, {x, 0.0f, 0.0f}, 0.0f) : nullptr;
        if (!copy) {
            state.SkipWithError(("no segment " + path).c_str());
            return;
        }
        std::vector<game::EnemyManager*> found;
        copy->GetComponentsInChildren(found);
        for (game::EnemyManager* e : found)
            if (static_cast<int>(enemies.size()) < kEnemies) enemies.push_back(e);
    }
    game::GameManager::gameStatus = game::GameStatus::Playing;
    host.Frame();
    for (game::EnemyManager* e : enemies) e->ActivitedObject();
    for (int i = 0; i < 120; ++i) host.Frame();  // on their way, the first shots out
    TimeFrames(state, host);
    int moving = 0;
    for (game::EnemyManager* e : enemies) moving += e->enemyStatus != game::EnemyStatus::Idle ? 1 : 0;
    state.counters["enemies"] = static_cast<double>(enemies.size());
    state.counters["awake"] = moving;
    game::GameManager::gameStatus = game::GameStatus::MenuGame;
    engine::Log::SetQuiet(false);
}
BENCHMARK(Frame_EnemyCrowd200)->Name("Frame/EnemyCrowd200")->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace bench
