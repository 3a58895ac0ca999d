#pragma once

#include "game/world/WaypointFollower.h"

namespace game {

// The path of a flying enemy. After each Move the enemy reads actionMove: NoMove while it stands
// on the last waypoint of a Once path (and on the tick that picks it), Move otherwise.
class EnemyFlyPath : public WaypointFollower {
    ENGINE_TYPE(EnemyFlyPath, WaypointFollower)
public:
    using PointMove = game::PointMove;
    using StypeMove = game::StypeMove;
    enum class ActionMove : int { Move = 0, NoMove = 1 };

    void Move() { StepPath(); }
    ActionMove actionMove() const { return _actionMove; }
    // The entry in world coordinates, as the enemy's segment stands now: an enemy that resets
    // puts itself back here.
    engine::Vector2 GetLocalEntry() const { return EntryWorld(); }

private:
    bool TakesStep() const override { return _actionMove == ActionMove::Move; }
    void AfterStep() override { _actionMove = ActionMove::Move; }
    void ChoseLastOnce() override { _actionMove = ActionMove::NoMove; }

    ActionMove _actionMove = ActionMove::NoMove;
};

}  // namespace game
