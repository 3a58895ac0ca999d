#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// The scene loader that lives for the whole run: remembers the level being played and its
// city's list, and sends every level load through the loading scene.
class LoadingScenes : public engine::Behaviour {
    ENGINE_TYPE(LoadingScenes, engine::Behaviour)
public:
    static inline LoadingScenes* Instance = nullptr;
    static constexpr const char* kSceneMenu = "Menu Game";
    static constexpr const char* kSceneLoading = "Scenes Loading Level";

    // The scene name of the current level; also its key in the save.
    const std::string& levelLoadingCurrent() const { return _levelLoadingCurrent; }

    // An empty name does nothing at all. The list is copied.
    void LoadingLevelGame(const std::string& _levelLoading, const std::vector<std::string>* _levelInCity = nullptr);
    void LoadingMainMenu();
    // A level scene started directly (--scene) becomes the current level, so Restart reloads it.
    // Only while no level has been chosen through the loader.
    void AdoptStartedLevel(const std::string& sceneName);
    void LoadingLevelCurrent();
    bool CheckLevelNext() const;
    void UnlockLevelNext();
    void LoadingLevelNext();

    const std::vector<std::string>& levelInCity() const { return _levelInCity; }

private:
    void Awake() override;
    void OnDestroy() override;
    // The index of the current level when it has a successor in the list.
    int IndexWithSuccessor() const;

    std::string _levelLoadingCurrent;
    std::vector<std::string> _levelInCity;
};

}  // namespace game
