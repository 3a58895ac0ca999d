/*
 * Registers the ActionMove values and Move for reflection; the numbers must match the enum.
 */
#include "game/world/EnemyFlyPath.h"

namespace game {

ENGINE_ENUM(EnemyFlyPath::ActionMove, "ActionMove", {{"Move", 0}, {"NoMove", 1}});

ENGINE_REGISTER(EnemyFlyPath) { t.Method("Move", &EnemyFlyPath::Move); }

}  // namespace game
