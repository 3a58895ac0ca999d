#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/core/Counter.h"
#include "game/core/Enum.h"

namespace game {

// The progress store: lives for the whole run, holds the gold and the ten best endless scores,
// and saves them whenever the app changes focus, is paused or quits.
class GameManager : public engine::Behaviour {
    ENGINE_TYPE(GameManager, engine::Behaviour)
public:
    static inline GameManager* Instance = nullptr;
    static inline StypeGamePlay stypeGamePlay = StypeGamePlay::EndLess;
    static inline GameStatus gameStatus = GameStatus::MenuGame;
    static constexpr const char* IDRating = "Rating_";
    static constexpr int kRatingCount = 10;

    bool CheckGold(int _goldCheck) const { return m_gold >= _goldCheck; }
    int GetGold() const { return m_gold; }
    void PlussGold(int goldPluss) { m_gold = Counter::Add(m_gold, goldPluss); }
    void LossGold(int goldLoss) { m_gold = Counter::Subtract(m_gold, goldLoss); }
    void UpdateRateGame(int point);
    // 0 for an index outside 0..9.
    int GetPointRate(int index) const;
    // The best score as last saved, not as held in memory.
    int GetPointBest() const;
    // Gold 0, every stored key gone, and the ranking in memory back to ten zeros.
    void ResetGame();
    // Saves the gold and the ranking now: the level calls it when a game ends, and purchases and
    // rewards outside a run call it at once.
    void SaveProgress() { SaveData(); }

    const std::vector<int>& Ranking() const { return listRatingGameEndless; }
    static std::string RatingKey(int index) { return IDRating + std::to_string(index); }

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void GetDataRatingPoint();
    void SaveDataRateGame();
    void GetGoldData();
    void SaveData();

    int m_gold = 0;
    static constexpr const char* m_stringGoldData = "GoldData";
    bool _isLoadDataGold = false;
    std::vector<int> listRatingGameEndless;
};

}  // namespace game
