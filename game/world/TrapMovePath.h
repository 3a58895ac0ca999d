#pragma once

#include "game/world/WaypointFollower.h"

namespace game {

// The plain path follower: moving platforms (driven by PlatformMove) and moving blades.
class TrapMovePath : public WaypointFollower {
    ENGINE_TYPE(TrapMovePath, WaypointFollower)
public:
    using PointMove = game::PointMove;
    using StypeMove = game::StypeMove;

    // One tick; the step length is one physics step whoever calls.
    void Move() { StepPath(); }
};

}  // namespace game
