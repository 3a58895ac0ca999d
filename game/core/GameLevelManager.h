#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/core/Enum.h"

namespace game {

// The state of one level: lives, points and bullets, the listeners of every change, and the
// game status through character choice, play, pause and shop, a lost life, game over and finish.
class GameLevelManager : public engine::Behaviour {
    ENGINE_TYPE(GameLevelManager, engine::Behaviour)
public:
    // A bound event with the points.
    using EventInt = engine::BoundEvent<int>;
    using IntListener = std::function<void(int)>;

    static inline GameLevelManager* Instance = nullptr;
    static constexpr float kWaitAfterLoss = 0.5f;

    void ResetGame();
    void ResetLife();
    void CharacterPlayerSelection(PlayerStype _stype);

    // Each subscribes and calls the new listener at once with the current value.
    // `owner` (optional) is the subscriber: its listener is skipped once it is destroyed.
    void AddEventUpdateGold(IntListener listener, engine::Object* owner = nullptr);
    void AddEventUpdatePoint(IntListener listener, engine::Object* owner = nullptr);
    void AddEventUpdateLife(IntListener listener, engine::Object* owner = nullptr);
    void AddEventUpdateBullet(IntListener listener, engine::Object* owner = nullptr);

    void EventONPlayingGame();
    void EventONPauseGame();
    void EventOFFPauseGame();
    void EventONShopGame();
    void EventOFFShopGame();

    int GetLife() const { return _lifePlayerCurrent; }
    void PlussLife(int _lifePluss);
    void LossLife(int _lifeLoss);
    int GetPoint() const { return _point; }
    void AddPoint(int point);
    void PlussGold(int _gold);
    void LossGold(int _gold);
    int GetBullet() const { return _bulletCurrent; }
    void PlussBulelt(int _bullet);
    // False (and nothing changes) when no bullets are left.
    bool LossBulelt(int _bullet);
    void GameResult();
    void GameFinish();
    // Whether this run reached the finish line, and the stars it earns: the lives left, at most 3.
    bool finished() const { return _finished; }
    int StarsEarned() const;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GameLose();
    engine::Routine WaitGameLoss(float _timeWait, int loss);
    void GameOver();
    void UpdateStar();
    void ShowPlayScreens();
    static void SetStatus(GameStatus status);
    int Gold() const;

    int _lifePlayer = 3;
    int _bullet = 5;
    EventInt _eventGameLose;
    EventInt _eventGameOver;
    EventInt _eventGameFinish;
    engine::BoundEvent<> _eventPlayingGame;

    int _point = 0;
    // Counts losses and their ends: a wait whose loss was already resolved (played on early, or a
    // game over since) ends without acting, so it can never undo a later game over.
    int _lossSerial = 0;
    bool _finished = false;
    int _lifePlayerCurrent = 0;
    int _bulletCurrent = 0;
    engine::Action<int> _actionUpdateGold;
    engine::Action<int> _actionUpdatePoint;
    engine::Action<int> _actionUpdateLife;
    engine::Action<int> _actionUpdateBullet;
};

}  // namespace game
