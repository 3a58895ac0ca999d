#pragma once

namespace game {

// Random yes/no tests: true when a draw from the range falls below value.
class MathfGame {
public:
    // r from [min, max): with 0 and 100, value is a chance in percent.
    static bool RandomValue(int value, int min, int max);
    // r from [min, max].
    static bool RandomValue(float value, float min, float max);
};

}  // namespace game
