#include "game/traps/ExplossionBoom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"

namespace game {

void ExplossionBoom::Start() { _eventExplossion.Invoke(); }

void ExplossionBoom::FixedUpdate() {
    if (GameManager::gameStatus != GameStatus::Playing) return;
    _timeEffectCurrent += engine::Time::fixedDeltaTime();
    if (_timeEffectCurrent <= _timeEffect) return;
    gameObject().SetActive(false);
    // Nothing holds on to a spent blast: an endless run would pile them up.
    engine::Object::Destroy(&gameObject());
}

ENGINE_REGISTER(ExplossionBoom) {
    t.Field("_eventExplossion", &ExplossionBoom::_eventExplossion).Field("_timeEffect", &ExplossionBoom::_timeEffect);
}

}  // namespace game
