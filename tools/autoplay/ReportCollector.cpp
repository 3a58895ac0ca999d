#include "tools/autoplay/ReportCollector.h"

#include <typeindex>

#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/core/Enum.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"

namespace tools {
namespace {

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
    Read();
    _tally.Observe(_report);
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
    if (_lives && lives < *_lives) _report.livesLost += *_lives - lives;
    _lives = lives;
}

void ReportCollector::CountTime() {
    const double now = engine::Time::time();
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
