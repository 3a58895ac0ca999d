/*
 * Runs a timed effect on the active state of its own object. Activate and Stop only switch that
 * object; OnEnable zeroes the clock, FixedUpdate advances it, and the scene events are raised
 * along the way.
 */
#include "game/player/EffectItemsBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"

namespace game {

bool EffectItemsBase::IsRunning() const { return gameObject().activeInHierarchy(); }

float EffectItemsBase::TimeLeft() const {
    // The clock passes the limit just before Stop is called, so the difference can be negative and
    // is floored at 0.
    return IsRunning() ? std::max(_timeEffect - _timeEffectCurrent, 0.0f) : 0.0f;
}

void EffectItemsBase::Activate() { gameObject().SetActive(true); }

void EffectItemsBase::Stop() { gameObject().SetActive(false); }

void EffectItemsBase::OnEnable() {
    _eventStartEffect.Invoke();
    _timeEffectCurrent = 0.0f;
}

void EffectItemsBase::FixedUpdate() {
    // The clock stands still in the shop and the pause screen: a bought effect counts from play.
    if (GameManager::gameStatus != GameStatus::Playing) return;
    _timeEffectCurrent += engine::Time::fixedDeltaTime();
    // The test is strict, so an effect with a time of 0 still lives until its first step of play.
    if (_timeEffect < _timeEffectCurrent) Stop();
    _eventStayEffect.Invoke();
}

void EffectItemsBase::OnDisable() { _eventEndEffect.Invoke(); }

ENGINE_REGISTER(EffectItemsBase) {
    t.Field("_timeEffect", &EffectItemsBase::_timeEffect)
        .Field("_eventStartEffect", &EffectItemsBase::_eventStartEffect)
        .Field("_eventStayEffect", &EffectItemsBase::_eventStayEffect)
        .Field("_eventEndEffect", &EffectItemsBase::_eventEndEffect);
}

}  // namespace game
