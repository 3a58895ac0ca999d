#pragma once

#include "game/world/WaypointFollower.h"

namespace game {

// A decorative cloud on a path. It drives itself, one step per physics step while a game is
// being played, so that the sky drifts with the action and freezes with it.
class CloudMove : public WaypointFollower {
    ENGINE_TYPE(CloudMove, WaypointFollower)
public:
    using PointMove = game::PointMove;
    using StypeMove = game::StypeMove;

private:
    void FixedUpdate() override;
    void Move() { StepPath(); }
};

}  // namespace game
