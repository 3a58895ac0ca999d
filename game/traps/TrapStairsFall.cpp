/*
 * Drops a row of steps one by one. ActivitedObject starts the timer, and each time it runs out
 * FixedUpdate raises indexEffect, so the released steps are the first indexEffect entries of the
 * list. ResetObject stops the run and puts the steps back at the places RecordEntries stored on
 * its first call.
 */
#include "game/traps/TrapStairsFall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void TrapStairsFall::RecordEntries() {
    if (_recorded) return;
    _recorded = true;
    _frame.Bind(gameObject());
    listLocationEntry.clear();
    // An empty entry still gets a placeholder, so that both lists share one index; ResetObject
    // relies on this and on listStairFall keeping its size.
    for (const auto& step : listStairFall)
        listLocationEntry.push_back(step ? _frame.ToLocal(step->transform().position().xy()) : engine::Vector2{});
}

void TrapStairsFall::Start() { RecordEntries(); }

void TrapStairsFall::ActivitedObject() {
    RecordEntries();
    TrapManager::ActivitedObject();
    // indexEffect is left alone, so a second wake without a reset carries on instead of starting
    // over.
    isEffect = true;
}

void TrapStairsFall::ResetObject() {
    RecordEntries();
    isEffect = false;
    indexEffect = 0;
    // Cleared too, so that the first step of the next showing waits its whole time again.
    timeEffectFallCurrent = 0.0f;
    for (size_t i = 0; i < listStairFall.size(); ++i)
        if (listStairFall[i]) listStairFall[i]->transform().SetPosition(_frame.ToWorld(listLocationEntry[i]));
}

void TrapStairsFall::FixedUpdate() {
    // In any game status: a released step does not wait for the play to go on.
    if (!isEffect) return;
    const float dt = engine::Time::fixedDeltaTime();
    timeEffectFallCurrent += dt;
    if (timeEffectFallCurrent > timeEffectFall) {
        // Once the last step is released the timer keeps cycling, but the count and the event stop
        // here.
        if (indexEffect < static_cast<int>(listStairFall.size())) {
            ++indexEffect;
            _eventStairFall.Invoke();
        }
        timeEffectFallCurrent = 0.0f;
    }
    for (int i = 0; i < indexEffect; ++i) {
        engine::GameObject* step = listStairFall[static_cast<size_t>(i)].Get();
        if (!step) continue;
        const engine::Vector2 p = step->transform().position().xy();
        // The target is taken anew from the current position, so the fall has no end of its own; 5
        // units only cap a single move.
        step->transform().SetPosition(engine::Vector2::MoveTowards(p, p + engine::Vector2{0.0f, -5.0f}, speedFall * dt));
    }
}

ENGINE_REGISTER(TrapStairsFall) {
    t.Field("listStairFall", &TrapStairsFall::listStairFall)
        .Field("speedFall", &TrapStairsFall::speedFall)
        .Field("timeEffectFall", &TrapStairsFall::timeEffectFall)
        .Field("_eventStairFall", &TrapStairsFall::_eventStairFall);
}

}  // namespace game
