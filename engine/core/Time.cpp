/*
 * Resets the frame and physics clocks and supplies seeded random numbers. Both Range overloads
 * draw from one shared generator, so each draw shifts what later callers get, and repeating a run
 * needs the same seed and the same order of calls. Time::Reset leaves that generator alone.
 */
#include "engine/core/Time.h"

#include <charconv>

namespace engine {
namespace {

// The shortest decimal that reads back as this float, in double: 0.02f gives 0.02.
double AsWritten(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // Kept if the round trip through text fails: the plainly widened float, about 0.01999999955
    // for 0.02f.
    double out = value;
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, out);
    return out;
}

}  // namespace

void Time::Reset(float fixedDeltaTime) {
    _deltaTime = 0.0f;
    _unscaledDeltaTime = 0.0f;
    _fixedDeltaTime = fixedDeltaTime;
    _time = 0.0;
    _unscaledTime = 0.0;
    _fixedTime = 0.0;
    _fixedStepSeconds = AsWritten(fixedDeltaTime);
    _fixedStepCount = 0;
    _timeScale = 1.0f;
    _frameCount = 0;
    _inFixedStep = false;
}

namespace {

// xoshiro256** seeded through splitmix64: fast, small state, identical on every platform.
struct RandomState {
    std::uint64_t s[4] = {};
    std::uint64_t seed = 0;

    static std::uint64_t SplitMix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void Seed(std::uint64_t value) {
        seed = value;
        // SplitMix advances x by reference, so the four words differ and even seed 0 avoids the
        // all-zero state, in which Next would return 0 forever.
        std::uint64_t x = value;
        for (auto& word : s) word = SplitMix(x);
    }
    // k must stay within 1 to 63: at 0 the right shift would be by 64, which is undefined.
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
    RandomState() { Seed(0x5EED); }
};

RandomState& State() {
    static RandomState state;
    return state;
}

}  // namespace

void Random::InitState(std::uint64_t seed) { State().Seed(seed); }
std::uint64_t Random::seed() { return State().seed; }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first because max - min can overflow int. Range(-2, 3) has span 5, so a remainder of
    // 4 gives 2.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw unbiased for any span.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = State().Next(); while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // 24 bits over [0, 2^24 - 1] divided by 2^24 - 1: both 0 and 1 are reachable exactly.
    const auto bits = static_cast<std::uint32_t>(State().Next() >> 40);
    const float unit = static_cast<float>(bits) / 16777215.0f;
    // Returned directly because min + (max - min) can round to something other than max.
    if (unit >= 1.0f) return max;
    return min + (max - min) * unit;
}

}  // namespace engine
