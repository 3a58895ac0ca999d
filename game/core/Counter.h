#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

// Counters the player adds to (gold, points, lives, bullets, health, stars) stop at the ends of
// int instead of wrapping into a negative total that would then be shown and saved.
class Counter {
public:
    static int Add(int value, int amount) { return Clamp(static_cast<std::int64_t>(value) + amount); }
    static int Subtract(int value, int amount) { return Clamp(static_cast<std::int64_t>(value) - amount); }
    // A float measure (a distance in units) as a count; NaN counts as 0.
    static int FromFloat(float value) {
        if (std::isnan(value)) return 0;
        constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp(static_cast<double>(value), low, high));
    }

private:
    static int Clamp(std::int64_t wide) {
        return static_cast<int>(std::clamp<std::int64_t>(wide, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
    }
};

}  // namespace game
