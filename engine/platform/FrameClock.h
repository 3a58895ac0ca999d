#pragma once

#include <functional>

namespace engine {

// The length of each frame: real time in a window, a fixed step when headless (the same run
// every time).
class FrameClock {
public:
    using Now = std::function<double()>;  // seconds, monotonic

    // Real time between ticks, never below 0 nor above maxDeltaTime (a drag or a breakpoint
    // must not fling the game forward).
    static FrameClock Realtime(float maxDeltaTime = 0.1f, Now now = {});
    static FrameClock Fixed(float deltaTime = 1.0f / 60.0f);

    // Seconds since the last tick (the first tick gives the fixed step, or 0 in real time).
    float Tick();
    bool isFixed() const { return !_now; }

private:
    FrameClock() = default;
    Now _now;
    float _step = 1.0f / 60.0f;  // fixed step, or the real-time cap
    double _last = 0.0;
    bool _started = false;
};

}  // namespace engine
