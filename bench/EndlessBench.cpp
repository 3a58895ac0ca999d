// One frame of the endless level under the autoplay bot, headless: the whole game's cost per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "tools/autoplay/AutoplayBot.h"
#include "TimedFrames.h"
#include "tools/host/GameHost.h"

namespace bench {
namespace {

void Frame_EndlessAutoplay(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    game::GameManager::gameStatus = game::GameStatus::MenuGame;
    tools::HostOptions options;
    options.headless = true;
    options.inMemoryPrefs = true;
    options.scene = "Game Endless";
    options.seed = 5;
    tools::GameHost host(options);
    if (!host.Start()) {
        state.SkipWithError("the endless scene did not start");
        return;
    }
    tools::AutoplayBot bot(host.input(), host.ui());
    host.SetBeforeFrame([&](tools::GameHost&) { bot.Step(); });
    for (int i = 0; i < 600; ++i) host.Frame();  // past the choice, into the run
    TimeFrames(state, host);
    engine::Log::SetQuiet(false);
}
BENCHMARK(Frame_EndlessAutoplay)->Name("Frame/EndlessAutoplay")->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
}  // namespace bench
