#include "game/core/GameManager.h"

#include "engine/prefs/PlayerPrefs.h"

namespace game {

using engine::PlayerPrefs;

void GameManager::Awake() {
    if (Instance && Instance != this) {
        // A later scene brought its own copy: the first one stays in charge.
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(&gameObject());
    _isLoadDataGold = false;
    GetDataRatingPoint();
}

void GameManager::Start() { GetGoldData(); }

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::OnApplicationFocus(bool) { SaveData(); }
void GameManager::OnApplicationPause(bool) { SaveData(); }
void GameManager::OnApplicationQuit() { SaveData(); }

void GameManager::GetDataRatingPoint() {
    listRatingGameEndless.clear();
    for (int i = 0; i < kRatingCount; ++i) listRatingGameEndless.push_back(PlayerPrefs::GetInt(RatingKey(i), 0));
}

void GameManager::SaveDataRateGame() {
    for (int i = 0; i < kRatingCount; ++i) PlayerPrefs::SetInt(RatingKey(i), listRatingGameEndless[static_cast<size_t>(i)]);
}

void GameManager::GetGoldData() {
    m_gold = PlayerPrefs::GetInt(m_stringGoldData, 0);
    _isLoadDataGold = true;
}

void GameManager::SaveData() {
    // The ranking and the gold reach the disk together or not at all.
    engine::PrefsStore::Batch save(PlayerPrefs::Store());
    SaveDataRateGame();
    // Until the gold has been read, a save would overwrite it with 0.
    if (_isLoadDataGold) PlayerPrefs::SetInt(m_stringGoldData, m_gold);
}

void GameManager::UpdateRateGame(int point) {
    // The new score goes in ahead of the first strictly lower entry; the rest move down one.
    for (int& entry : listRatingGameEndless) {
        if (entry < point) std::swap(entry, point);
    }
}

int GameManager::GetPointRate(int index) const {
    if (index < 0 || index >= static_cast<int>(listRatingGameEndless.size())) return 0;
    return listRatingGameEndless[static_cast<size_t>(index)];
}

int GameManager::GetPointBest() const { return PlayerPrefs::GetInt(RatingKey(0), 0); }

void GameManager::ResetGame() {
    m_gold = 0;
    PlayerPrefs::DeleteAll();
    listRatingGameEndless.assign(kRatingCount, 0);
}

ENGINE_REGISTER(GameManager) {
    t.Method("ResetGame", &GameManager::ResetGame);
}

}  // namespace game
