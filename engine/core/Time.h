#pragma once

#include <cstdint>

namespace engine {

// Frame and physics clocks. Read anywhere; advanced only by the runtime.
class Time {
public:
    // Scaled seconds of this frame; inside fixed-step hooks, the fixed step.
    static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    // Scaled seconds since start.
    static double time() { return _time; }
    static double unscaledTime() { return _unscaledTime; }
    // The physics clock: steps taken times the step as the project writes it (0.02, not the
    // float nearest to it), so that it never drifts from the nominal clock.
    static double fixedTime() { return _fixedTime; }
    static std::int64_t fixedStepCount() { return _fixedStepCount; }
    static float timeScale() { return _timeScale; }
    // 0 stops physics and scaled time; negative values count as 0.
    static void SetTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }
    static std::int64_t frameCount() { return _frameCount; }
    static bool inFixedStep() { return _inFixedStep; }

private:
    friend class Runtime;
    static void Reset(float fixedDeltaTime);

    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _fixedTime = 0.0;
    static inline double _fixedStepSeconds = 0.02;
    static inline std::int64_t _fixedStepCount = 0;
    static inline float _timeScale = 1.0f;
    static inline std::int64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
};

// The one seedable random source. Same seed, same inputs, same binary: same run.
class Random {
public:
    static void InitState(std::uint64_t seed);
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Uniform in [min, max], both ends reachable.
    static float Range(float min, float max);
    // Uniform in [0, 1].
    static float value() { return Range(0.0f, 1.0f); }
    static std::uint64_t seed();
};

}  // namespace engine
