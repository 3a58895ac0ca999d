/*
 * Runs the routines that behaviours own. A new routine runs at once to its first suspension and is
 * listed only if it has more to do; ResumeRoutines then continues those whose wait matches the
 * current phase. Stopping only sets a flag, because a routine may stop others while the list is
 * being walked, and a sweep erases the flagged entries afterwards.
 */
#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeParts.h"
#include "engine/core/Time.h"

namespace engine {

void Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.Valid()) return;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("a routine of " + owner.DebugName() + " was not started: its object is inactive");
        return;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner.Reset(&owner);
    entry->routine = std::move(routine);
    bool running = false;
    // A routine that throws leaves running false, as hooks::Run swallows the exception, and is
    // dropped like a finished one.
    hooks::Run("routine", owner, [&] { running = entry->routine.Resume(); });
    if (!running) return;
    entry->frame = Time::_frameCount;
    entry->fixedStep = _fixedSteps;
    _routines.push_back(std::move(entry));
}

void Runtime::StopRoutines(const Behaviour& owner) {
    for (auto& e : _routines)
        if (e->owner.Get() == &owner) e->stopped = true;
}

void Runtime::StopAllRoutines() {
    for (auto& e : _routines) e->stopped = true;
    // Erasing during a walk would move entries under it; that walk sweeps when it ends.
    if (_routineWalking == 0) SweepRoutines();
}

void Runtime::SweepRoutines() {
    std::erase_if(_routines, [](const auto& e) { return e->stopped; });
}

void Runtime::ResumeRoutines(RoutineWait wait) {
    ListWalk::Run(
        _routines, _routineWalking,
        [&](std::unique_ptr<RoutineEntry>& slot) {
            // The entry itself stays put on the heap, while slot may move when the resumed routine
            // starts another and the list grows.
            RoutineEntry* e = slot.get();
            if (e->stopped) return;
            Behaviour* owner = e->owner.Get();
            if (!owner || !owner->gameObject().activeInHierarchy()) {
                e->stopped = true;
                return;
            }
            if (e->routine.Waiting() != wait) return;
            // Not in the frame or the physics step it suspended in: one that a fixed-step hook
            // starts waits for the next step, as one that an update starts waits for the next frame.
            if (wait == RoutineWait::NextFrame && e->frame == Time::_frameCount) return;
            if (wait == RoutineWait::FixedStep && e->fixedStep == _fixedSteps) return;
            bool running = false;
            hooks::Run("routine", *owner, [&] { running = e->routine.Resume(); });
            e->frame = Time::_frameCount;
            e->fixedStep = _fixedSteps;
            if (!running) e->stopped = true;
        },
        [this] { SweepRoutines(); });
}

size_t Runtime::RoutineCount() const {
    // Stopped entries can linger until the next sweep, so they are left out of the count.
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](const auto& e) { return !e->stopped; }));
}

}  // namespace engine
