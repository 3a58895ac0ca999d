#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

// The level-finish screen: points, gold, 0 to 3 stars (kept under the level's key), home,
// replay and next, and as many gift-box openings as stars.
class DisplayGameFinish : public DisplayGameBase {
    ENGINE_TYPE(DisplayGameFinish, DisplayGameBase)
public:
    void OnDisplay() override;
    // A gift box uses one opening.
    void OpenCheat();
    int numberCheatOpen() const { return _numberCheatOpen; }

    void EventButtonHome();
    void EventButtonResetLevel();
    void EventButtonNext();

    engine::Sprite* _spriteStarUnlock = nullptr;
    engine::Sprite* _spriteStarLock = nullptr;
    engine::Ref<engine::Image> _imageStar_1;
    engine::Ref<engine::Image> _imageStar_2;
    engine::Ref<engine::Image> _imageStar_3;
    engine::Ref<engine::Text> _textPoint;
    engine::Ref<engine::Text> _textGold;
    engine::Ref<engine::GameObject> _objNext;
    engine::Ref<engine::Text> _textNotificationCheat;

private:
    void Awake() override;
    void UpdateGold(int _gold);
    int MathStarGame() const;
    void UpdateStarData(int _star);
    void ShowTurns();

    int _numberCheatOpen = 0;
};

}  // namespace game
