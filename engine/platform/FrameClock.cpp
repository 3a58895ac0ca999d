/*
 * Yields the length of each frame, either a constant step or the capped time between two ticks,
 * depending on whether `_now` is set.
 */
#include "engine/platform/FrameClock.h"

#include <chrono>
#include <cmath>

namespace engine {

FrameClock FrameClock::Realtime(float maxDeltaTime, Now now) {
    FrameClock clock;
    clock._step = maxDeltaTime > 0.0f ? maxDeltaTime : 0.1f;
    clock._now = now ? std::move(now) : Now([] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    });
    return clock;
}

FrameClock FrameClock::Fixed(float deltaTime) {
    FrameClock clock;
    clock._step = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    return clock;
}

float FrameClock::Tick() {
    if (!_now) return _step;
    const double now = _now();
    const double last = _last;
    const bool started = _started;
    _last = now;
    _started = true;
    if (!started || !std::isfinite(now)) return 0.0f;
    const double dt = now - last;
    // Negated so that a NaN difference, left by an earlier NaN reading kept in `_last`, gives 0 as
    // well.
    if (!(dt > 0.0)) return 0.0f;
    return dt > _step ? _step : static_cast<float>(dt);
}

}  // namespace engine
