// The runtime's own costs: loading a big scene, and one frame of many behaviours.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace bench {

// A behaviour that does a little work every frame and step.
class Ticker : public engine::Behaviour {
    ENGINE_TYPE(Ticker, engine::Behaviour)
public:
    void FixedUpdate() override { _fixed += engine::Time::deltaTime(); }
    void Update() override { _elapsed += engine::Time::deltaTime() * _speed; }

private:
    float _speed = 1.0f;
    float _elapsed = 0.0f;
    float _fixed = 0.0f;
};

ENGINE_REGISTER(Ticker) { t.Field("_speed", &Ticker::_speed); }

namespace {

engine::RuntimeSettings Settings() {
    engine::RuntimeSettings settings;
    settings.project = engine::Project::Default();
    settings.assetRoot = ".";
    return settings;
}

// Roots of 10 children each, every object with a transform and a behaviour with a field.
engine::Json GeneratedScene(int objects) {
    engine::Json roots = engine::Json::array();
    for (int i = 0; i < objects; i += 10) {
        engine::Json children = engine::Json::array();
        for (int j = 1; j < 10 && i + j < objects; ++j)
            children.push_back({{"name", "C" + std::to_string(j)},
                                {"position", {j * 0.5, 0.0}},
                                {"components", {{{"type", "Ticker"}, {"_speed", 1.5}}}}});
        roots.push_back({{"name", "R" + std::to_string(i)},
                         {"position", {i * 1.0, 2.0, 0.0}},
                         {"components", {{{"type", "Ticker"}}}},
                         {"children", children}});
    }
    return {{"objects", roots}};
}

void SceneLoad_Generated5000(benchmark::State& state) {
    engine::Runtime runtime(Settings());
    const engine::Json doc = GeneratedScene(5000);
    for (auto _ : state) {
        const bool ok = runtime.LoadSceneFromJson(doc, "Generated");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(SceneLoad_Generated5000)->Name("SceneLoad/Generated5000")->Unit(benchmark::kMillisecond);

void Frame_Behaviours10000(benchmark::State& state) {
    engine::Runtime runtime(Settings());
    runtime.LoadSceneFromJson(GeneratedScene(10000), "Generated");
    runtime.Step(1.0f / 60.0f);  // Start hooks out of the way
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(Frame_Behaviours10000)->Name("Frame/Behaviours10000")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
