#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// Part of the status bar: a badge for each running timed power-up (magnet, power, shield) with
// the whole seconds it has left and a bar that empties with it. Running badges line up from the
// left in that order; stopped ones hide.
class StatusEffectTimers : public engine::Behaviour {
    ENGINE_TYPE(StatusEffectTimers, engine::Behaviour)
public:
    // "8 s": whole seconds, rounded up, so the badge reads 1 s until the very end.
    static std::string TimeText(float secondsLeft);

private:
    void LateUpdate() override;

    engine::Ref<engine::GameObject> _slotMagnet;
    engine::Ref<engine::Text> _textMagnet;
    engine::Ref<engine::Image> _fillMagnet;
    engine::Ref<engine::GameObject> _slotPower;
    engine::Ref<engine::Text> _textPower;
    engine::Ref<engine::Image> _fillPower;
    engine::Ref<engine::GameObject> _slotShield;
    engine::Ref<engine::Text> _textShield;
    engine::Ref<engine::Image> _fillShield;
    float _spacing = 210.0f;  // canvas units between badges
};

}  // namespace game
