/*
 * Keeps the current level's name and its city's list across scene changes, and answers each
 * request to play by opening the loading scene, which reads the name back through Instance.
 * LoadingLevelGame stores both; the successor methods then work from them. Unlocking has to come
 * before moving on, because LoadingLevelNext changes the name that UnlockLevelNext searches for.
 */
#include "game/core/LoadingScenes.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

void LoadingScenes::Awake() {
    if (Instance && Instance != this) {
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(&gameObject());
}

void LoadingScenes::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LoadingScenes::LoadingLevelGame(const std::string& _levelLoading, const std::vector<std::string>* levelList) {
    if (_levelLoading.empty()) return;
    _levelLoadingCurrent = _levelLoading;
    _levelInCity.clear();
    if (levelList) _levelInCity = *levelList;
    engine::SceneManager::LoadScene(kSceneLoading);
}

void LoadingScenes::AdoptStartedLevel(const std::string& sceneName) {
    if (_levelLoadingCurrent.empty() && !sceneName.empty()) _levelLoadingCurrent = sceneName;
}

void LoadingScenes::LoadingMainMenu() { engine::SceneManager::LoadScene(kSceneMenu); }

void LoadingScenes::LoadingLevelCurrent() { engine::SceneManager::LoadScene(kSceneLoading); }

int LoadingScenes::IndexWithSuccessor() const {
    // Adding 1 to i, rather than taking 1 from the unsigned size, keeps an empty list from
    // wrapping to a huge bound. With three levels only indexes 0 and 1 are tried, so the last
    // level gives -1.
    for (size_t i = 0; i + 1 < _levelInCity.size(); ++i)
        if (_levelInCity[i] == _levelLoadingCurrent) return static_cast<int>(i);
    return -1;
}

bool LoadingScenes::CheckLevelNext() const { return IndexWithSuccessor() >= 0; }

void LoadingScenes::UnlockLevelNext() {
    // Level names in one city are distinct, so at most one successor is touched; stars already earned stay.
    for (size_t i = 0; i + 1 < _levelInCity.size(); ++i) {
        if (_levelInCity[i] != _levelLoadingCurrent) continue;
        const std::string& next = _levelInCity[i + 1];
        // The default -1 tells a level with no stored key from one stored with 0 stars.
        if (engine::PlayerPrefs::GetInt(next, -1) == -1) engine::PlayerPrefs::SetInt(next, 0);
    }
}

void LoadingScenes::LoadingLevelNext() {
    const int index = IndexWithSuccessor();
    // Without a successor the name stays, so the same level loads again.
    if (index >= 0) _levelLoadingCurrent = _levelInCity[static_cast<size_t>(index) + 1];
    engine::SceneManager::LoadScene(kSceneLoading);
}

ENGINE_REGISTER(LoadingScenes) {
    t.Method("LoadingMainMenu", &LoadingScenes::LoadingMainMenu)
        .Method("LoadingLevelCurrent", &LoadingScenes::LoadingLevelCurrent)
        .Method("LoadingLevelNext", &LoadingScenes::LoadingLevelNext)
        .Method("UnlockLevelNext", &LoadingScenes::UnlockLevelNext);
}

}  // namespace game
