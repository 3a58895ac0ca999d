/*
 * Registers Move by name; the stepping itself is inherited from WaypointFollower.
 */
#include "game/world/TrapMovePath.h"

namespace game {

ENGINE_REGISTER(TrapMovePath) { t.Method("Move", &TrapMovePath::Move); }

}  // namespace game
