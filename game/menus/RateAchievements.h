#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// The ranking board: the ten best endless scores as held in memory, filled each time it opens.
class RateAchievements : public engine::Behaviour {
    ENGINE_TYPE(RateAchievements, engine::Behaviour)
public:
    void ShowDisplay();
    void HideDisplay();
    void EventButtonExit();

private:
    void OnEnable() override;

    engine::Ref<engine::Text> _textPointBest;
    engine::Ref<engine::Text> _textPointTop_1;
    engine::Ref<engine::Text> _textPointTop_2;
    engine::Ref<engine::Text> _textPointTop_3;
    engine::Ref<engine::Text> _textPointTop_4;
    engine::Ref<engine::Text> _textPointTop_5;
    engine::Ref<engine::Text> _textPointTop_6;
    engine::Ref<engine::Text> _textPointTop_7;
    engine::Ref<engine::Text> _textPointTop_8;
    engine::Ref<engine::Text> _textPointTop_9;
};

}  // namespace game
