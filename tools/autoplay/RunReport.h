#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// The summary of a run written by --report. Values the game did not have (no level scene was
// up, no progress store) stay empty and are written as null.
struct RunReport {
    static constexpr const char* kFormatName = "skyline-report";
    static constexpr int kFormatVersion = 1;

    std::string scene;
    std::int64_t frames = 0;
    double seconds = 0.0;         // scaled game time since the start
    double secondsPlaying = 0.0;  // scaled time while the game status was Playing
    std::optional<int> points;
    std::optional<int> livesLeft;
    int livesLost = 0;
    std::optional<int> gold;
    std::optional<int> bulletsLeft;
    std::string gameStatus;
    // The level being played (the loader's current level, or the level scene itself when the run
    // started in it), whether it reached its finish line, and the stars that finish earned.
    std::optional<std::string> level;
    bool finished = false;
    std::optional<int> stars;
    std::optional<std::vector<int>> ranking;  // the ten best endless scores, best first
    // What the run picked up and spent (PickupTally): gold from coins, pickups taken by kind
    // ("coin", "hp", ...), power-up effects started by kind, goods bought in the shop by kind.
    std::optional<int> goldCollected;
    std::map<std::string, int> pickups;
    std::map<std::string, int> effectsUsed;
    std::map<std::string, int> itemsBought;
    int enemiesKilled = 0;  // enemies that died while the collector watched
    int damageTaken = 0;    // health the player lost, summed over all its lives

    std::string ToJson() const;
    // Temporary file and rename: a reader never sees half a report.
    bool Write(const std::filesystem::path& path, std::string& error) const;
};

}  // namespace tools
