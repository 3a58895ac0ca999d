/*
 * Passes a component's enable changes and coroutine calls on to the current runtime.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Runtime.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Without a current runtime, only the flag changes.
    if (Runtime::HasCurrent()) Runtime::Current().OnEnabledChanged(*this);
}

void Behaviour::StartCoroutine(Routine routine) { Runtime::Current().StartRoutine(*this, std::move(routine)); }

void Behaviour::StopAllCoroutines() { Runtime::Current().StopRoutines(*this); }

}  // namespace engine
