#pragma once

#include <cstdint>

#include "game/core/GameManager.h"
#include "tools/host/GameHost.h"

namespace test {

// A headless endless run from a fresh start: the game's statics as a new process has them, the
// save in memory, the shipped assets.
inline tools::HostOptions EndlessOptions(std::uint64_t seed) {
    game::GameManager::gameStatus = game::GameStatus::MenuGame;
    game::GameManager::stypeGamePlay = game::StypeGamePlay::EndLess;
    tools::HostOptions options;
    options.headless = true;
    options.inMemoryPrefs = true;
    options.assets = SKYLINE_TEST_ASSETS;
    options.scene = "Game Endless";
    options.seed = seed;
    return options;
}

}  // namespace test
