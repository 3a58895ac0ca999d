#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace game {

class DisplayGameFinish;

// A range of whole numbers: x included, y excluded.
struct GoldRange {
    ENGINE_STRUCT(GoldRange)
    int x = 0;
    int y = 0;
};

// A gift box of the finish screen: draws its gold each time it is shown; pressed while the screen
// has openings left, it opens once and pays out.
class CheatRewardGameFinish : public engine::Behaviour {
    ENGINE_TYPE(CheatRewardGameFinish, engine::Behaviour)
public:
    void EventButtonOpenCheat();

    int goldInCheat() const { return _goldInCheat; }
    bool isLock() const { return _isLock; }

    engine::Ref<DisplayGameFinish> _displayGameFinish;
    GoldRange limitGoldRandom;
    engine::Ref<engine::Text> _textGold;

private:
    void Awake() override;
    void OnEnable() override;
    void ShowCoin();
    void OpenCheat();

    int _goldInCheat = 0;
    bool _isLock = false;
    engine::Ref<engine::Animator> _animator;
};

}  // namespace game
