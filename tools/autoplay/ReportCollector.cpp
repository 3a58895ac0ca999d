/*
 * Builds the run report by polling the game once per frame and listening for lives and health.
 * Observe credits elapsed time, attaches to a level or player that has just appeared, adds up
 * enemy deaths and copies the current values; PickupTally then fills its own fields of the same
 * report. Running totals only grow, while plain readings such as points or gold are overwritten
 * each frame. Finish takes one more look before handing the report back.
 */
#include "tools/autoplay/ReportCollector.h"

#include <typeindex>

#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/core/Enum.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/enemies/EnemyManager.h"
#include "game/player/PlayerProperty.h"

namespace tools {
namespace {

// Falls back to the number as text when the enum is not registered or has no name for the value.
std::string StatusName(game::GameStatus status) {
    const int value = static_cast<int>(status);
    if (const engine::EnumInfo* info = engine::Registry::Get().FindEnum(std::type_index(typeid(game::GameStatus))))
        if (const std::string* name = info->NameOf(value)) return *name;
    return std::to_string(value);
}

}  // namespace

ReportCollector::ReportCollector() : _owner(std::make_unique<engine::Object>()) {
    _lastTime = engine::Time::time();
}

ReportCollector::~ReportCollector() = default;

void ReportCollector::Observe() {
    CountTime();
    Subscribe();
    WatchEnemies();
    WatchHealth();
    Read();
    _tally.Observe(_report);
}

void ReportCollector::WatchEnemies() {
    game::GameLevelManager* level = game::GameLevelManager::Instance;
    if (!level) return;
    // The scene mark is separate from _level because Subscribe runs earlier in the same Observe
    // and has already moved _level to the new level; sharing it would hide the change here.
    if (_enemyScene.Get() != static_cast<engine::Object*>(level)) {
        _enemyScene = static_cast<engine::Object*>(level);
        _enemies.clear();
        std::vector<game::EnemyManager*> found;
        for (const auto& root : engine::Runtime::Current().activeScene().roots()) root->GetComponentsInChildren(found, true);
        // The count at this moment is the baseline, so deaths from before the enemy was gathered
        // are not added.
        for (game::EnemyManager* e : found) _enemies.emplace_back(e, e->deathCount());
    }
    for (auto& [enemy, deaths] : _enemies) {
        if (!enemy) continue;
        // Only the growth since the last look is added: a count going from 2 to 3 adds 1, then 3
        // becomes the mark.
        _report.enemiesKilled += enemy->deathCount() - deaths;
        deaths = enemy->deathCount();
    }
}

void ReportCollector::WatchHealth() {
    game::PlayerProperty* player = game::PlayerProperty::Instance;
    if (!player || _player.Get() == static_cast<engine::Object*>(player)) return;
    _player = static_cast<engine::Object*>(player);
    // Forgets the previous player's health, so the new player's first reported value is not taken
    // for damage. After that, 100 to 70 adds 30.
    _health.reset();
    // A drop is damage; a rise (a new life, a health pickup) only moves the mark.
    player->AddEventUpdateHealth(
        [this](int current, int) {
            if (_health && current < *_health) _report.damageTaken += *_health - current;
            _health = current;
        },
        _owner.get());
}

void ReportCollector::Subscribe() {
    game::GameLevelManager* level = game::GameLevelManager::Instance;
    if (!level || _level.Get() == static_cast<engine::Object*>(level)) return;
    _level = static_cast<engine::Object*>(level);
    _lives.reset();
    // Called at once with the lives now: that first value only sets where counting starts.
    level->AddEventUpdateLife([this](int lives) { OnLives(lives); }, _owner.get());
}

void ReportCollector::OnLives(int lives) {
    // Going from 3 lives to 2 adds 1; an extra life adds nothing.
    if (_lives && lives < *_lives) _report.livesLost += *_lives - lives;
    _lives = lives;
}

void ReportCollector::CountTime() {
    const double now = engine::Time::time();
    // The interval belongs to the status seen at its start, so the frame that leaves Playing still
    // counts.
    if (_wasPlaying && now > _lastTime) _report.secondsPlaying += now - _lastTime;
    _lastTime = now;
    _wasPlaying = game::GameManager::gameStatus == game::GameStatus::Playing;
}

void ReportCollector::Read() {
    // The last values seen stay when the level scene goes (a switch to the menu).
    if (const game::GameLevelManager* level = game::GameLevelManager::Instance) {
        _report.points = level->GetPoint();
        _report.livesLeft = level->GetLife();
        _report.bulletsLeft = level->GetBullet();
        const game::LoadingScenes* loader = game::LoadingScenes::Instance;
        if (loader && !loader->levelLoadingCurrent().empty()) _report.level = loader->levelLoadingCurrent();
        else if (engine::Runtime::HasCurrent()) _report.level = engine::Runtime::Current().activeScene().name();
        _report.finished = level->finished();
        // Stars are cleared while the level is unfinished, so an earlier level's result does not
        // linger.
        if (level->finished()) _report.stars = level->StarsEarned();
        else _report.stars.reset();
    }
    if (const game::GameManager* store = game::GameManager::Instance) {
        _report.gold = store->GetGold();
        _report.ranking = store->Ranking();
    }
    _report.gameStatus = StatusName(game::GameManager::gameStatus);
    if (engine::Runtime::HasCurrent()) _report.scene = engine::Runtime::Current().activeScene().name();
}

RunReport ReportCollector::Finish(std::int64_t frames) {
    Observe();
    _report.frames = frames;
    _report.seconds = engine::Time::time();
    return _report;
}

}  // namespace tools
