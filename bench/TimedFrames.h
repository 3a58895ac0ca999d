#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tools/host/GameHost.h"

namespace bench {

// Runs one host frame per iteration and reports the frames' median and 99th percentile, which
// say more of a game loop than the mean: one slow frame is a dropped frame.
inline void TimeFrames(benchmark::State& state, tools::GameHost& host) {
    std::vector<double> frameMicros;
    frameMicros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        host.Frame();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (frameMicros.empty()) return;
    std::sort(frameMicros.begin(), frameMicros.end());
    state.counters["median_us"] = frameMicros[frameMicros.size() / 2];
    state.counters["p99_us"] = frameMicros[std::min(frameMicros.size() - 1, frameMicros.size() * 99 / 100)];
}

}  // namespace bench
