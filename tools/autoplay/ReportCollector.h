#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Object.h"
#include "tools/autoplay/PickupTally.h"
#include "tools/autoplay/RunReport.h"

namespace game {
class EnemyManager;
}

namespace tools {

// Follows a run from outside the game and fills its report: reads the level state and the
// progress store when they are there, and counts the lives lost through the level state's
// life listener (subscribed again whenever a new level scene is up).
class ReportCollector {
public:
    ReportCollector();
    ~ReportCollector();
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;

    // At the start of every frame.
    void Observe();
    // Reads the game one last time (call it before the scenes are unloaded) and returns the report.
    RunReport Finish(std::int64_t frames);

    int livesLost() const { return _report.livesLost; }
    int enemiesKilled() const { return _report.enemiesKilled; }
    int damageTaken() const { return _report.damageTaken; }

private:
    void Subscribe();
    void OnLives(int lives);
    void Read();
    void CountTime();
    // The enemies of the level scene, gathered once per scene (they are never made during play),
    // and each one's deaths as last seen.
    void WatchEnemies();
    void WatchHealth();

    // Owns the life listener: once the collector is gone, the level state skips it.
    std::unique_ptr<engine::Object> _owner;
    engine::Ref<engine::Object> _level;
    std::optional<int> _lives;
    RunReport _report;
    PickupTally _tally;
    double _lastTime = 0.0;
    bool _wasPlaying = false;
    engine::Ref<engine::Object> _enemyScene;
    std::vector<std::pair<engine::Ref<game::EnemyManager>, int>> _enemies;
    engine::Ref<engine::Object> _player;
    std::optional<int> _health;
};

}  // namespace tools
