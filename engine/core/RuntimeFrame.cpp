/*
 * Advances the game by one frame: the clock, the due fixed steps, Start, Update, the waiting
 * routines, LateUpdate and the end-of-frame work, with the systems called in between. Destruction
 * and scene switches come last, when the walks of this frame are over.
 */
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeParts.h"
#include "engine/core/Time.h"

namespace engine {

void Runtime::Step(float unscaledDeltaTime) {
    if (_shutDown) return;
    // One NaN or infinity would stay in the running times for good, so such a delta counts as 0.
    if (!std::isfinite(unscaledDeltaTime) || unscaledDeltaTime < 0.0f) unscaledDeltaTime = 0.0f;
    ++Time::_frameCount;
    Time::_unscaledDeltaTime = unscaledDeltaTime;
    Time::_deltaTime = unscaledDeltaTime * Time::_timeScale;
    Time::_unscaledTime += unscaledDeltaTime;
    Time::_time += Time::_deltaTime;
    for (RuntimeSystem* s : _systems) s->BeginFrame(unscaledDeltaTime);

    // Frame times and the step are both floats, so their sums in double are exact: a frame of
    // exactly one step makes exactly one step.
    const double fixed = Time::_fixedDeltaTime;
    _accumulator += Time::_deltaTime;
    int steps = 0;
    // With a step of 0.25 and a frame of 0.625, two steps run and 0.125 is carried over.
    while (_accumulator >= fixed && steps < _settings.maxFixedStepsPerFrame) {
        FixedStep();
        _accumulator -= fixed;
        ++steps;
    }
    if (_accumulator >= fixed) _accumulator = std::fmod(_accumulator, fixed);  // too far behind: let it go

    // Behaviours enabled during the fixed steps start here, since the Update walk skips those not
    // started.
    FlushStart();
    ForEachLive(true, [](Behaviour& b) { hooks::Run("Update", b, [&] { b.Update(); }); }, kUpdateHook);
    ResumeRoutines(RoutineWait::NextFrame);
    for (RuntimeSystem* s : _systems) s->AfterUpdate(Time::_deltaTime);
    ForEachLive(true, [](Behaviour& b) { hooks::Run("LateUpdate", b, [&] { b.LateUpdate(); }); }, kLateUpdateHook);
    EndOfFrameWork();
    for (RuntimeSystem* s : _systems) s->EndOfFrame();
}

void Runtime::FixedStep() {
    ++_fixedSteps;
    Time::_fixedStepCount = _fixedSteps;
    // Multiplied from the count, not summed, so rounding errors do not pile up.
    Time::_fixedTime = static_cast<double>(_fixedSteps) * Time::_fixedStepSeconds;
    Time::_inFixedStep = true;
    FlushStart();
    ForEachLive(true, [](Behaviour& b) { hooks::Run("FixedUpdate", b, [&] { b.FixedUpdate(); }); }, kFixedUpdateHook);
    ResumeRoutines(RoutineWait::FixedStep);
    for (RuntimeSystem* s : _systems) s->PhysicsStep(Time::_fixedDeltaTime);
    Time::_inFixedStep = false;
}

void Runtime::EndOfFrameWork() {
    FlushDestroys();
    FinishBackgroundLoad();
    SwitchToPendingScene();
    // If a hook is calling Step, its own object may lie in a graveyard.
    if (hooks::depth == 0) {
        _graveyard.clear();
        _componentGraveyard.clear();
    }
}

}  // namespace engine
