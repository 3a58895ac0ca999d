#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

class BoardLevelInCity;

// A level on its city's board: a lock, or its stars; unlocked, it loads the level with the
// city's list, so that the game knows which level comes next.
class LevelInCity : public engine::Behaviour {
    ENGINE_TYPE(LevelInCity, engine::Behaviour)
public:
    const std::string& GetNameLevel() const { return _nameLevelLoading; }
    void EventButton();
    bool isUnlook() const { return _isUnlook; }

    std::string _nameLevelLoading;
    bool _isUnlockStart = false;
    engine::Ref<engine::GameObject> _objLock;
    engine::Ref<engine::GameObject> _textLevel;
    engine::Sprite* _spriteStarUnlock = nullptr;
    engine::Sprite* _spriteStarLock = nullptr;
    engine::Ref<engine::Image> _imageStar_1;
    engine::Ref<engine::Image> _imageStar_2;
    engine::Ref<engine::Image> _imageStar_3;

private:
    void Awake() override;
    void OnEnable() override;
    void UnlockAtStart();

    engine::Ref<BoardLevelInCity> _boardLevelInCity;
    bool _isUnlook = false;
};

}  // namespace game
