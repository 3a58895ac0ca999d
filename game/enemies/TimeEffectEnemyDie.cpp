/*
 * Adds up frame time from the first update and destroys the whole game object, not just this
 * component, once the total exceeds `_timeEffect`.
 */
#include "game/enemies/TimeEffectEnemyDie.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void TimeEffectEnemyDie::Update() {
    _timeEffectCurrent += engine::Time::deltaTime();
    if (_timeEffect < _timeEffectCurrent) engine::Object::Destroy(&gameObject());
}

ENGINE_REGISTER(TimeEffectEnemyDie) { t.Field("_timeEffect", &TimeEffectEnemyDie::_timeEffect); }

}  // namespace game
