/*
 * Tests one random draw strictly against value: from 0 to 100, a whole 30 passes for draws 0 to
 * 29.
 */
#include "game/core/MathfGame.h"

#include "engine/core/Time.h"

namespace game {

bool MathfGame::RandomValue(int value, int min, int max) { return engine::Random::Range(min, max) < value; }

bool MathfGame::RandomValue(float value, float min, float max) { return engine::Random::Range(min, max) < value; }

}  // namespace game
