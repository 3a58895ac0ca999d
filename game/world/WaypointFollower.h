#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"
#include "game/world/SegmentFrame.h"

namespace game {

// One waypoint: in the designer's list an offset in the object's own space; in the working list
// the same point in the frame of the object's map segment (the world outside a segment).
struct PointMove {
    ENGINE_STRUCT(PointMove)
    PointMove() = default;
    PointMove(engine::Vector2 _localTarget, float _speedMove) : localTarget(_localTarget), speedMove(_speedMove) {}

    engine::Vector2 localTarget;
    float speedMove = 0.0f;  // world units per second of the leg that ends here
};

// How a path goes on after its last waypoint.
enum class StypeMove : int { Once = 0, Loop = 1, ClosedLoop = 2 };

// The one path algorithm behind moving platforms, blades, flying enemies and clouds: from the
// entry, head for each waypoint in turn at its speed, then stop (Once), walk back (Loop) or
// return straight to the entry and start over (ClosedLoop). Moves only when its driver calls Move.
//
// The entry and the working waypoints are kept in the frame of the enclosing map segment: the map
// moves a recycled segment after resetting it, and world positions would drift by the distance
// between its first and its previous place from the third showing on.
class WaypointFollower : public engine::Behaviour, public IResetObject {
    ENGINE_TYPE(WaypointFollower, engine::Behaviour)
public:
    void ResetObject() override { Reset(); }

    // Where the object is heading now, in world coordinates.
    engine::Vector2 TargetWorld() const;
    int indexPathMove() const { return _indexPathMove; }
    float speedCurrent() const { return _speedCurrent; }

    std::vector<PointMove> _listPointMoveEditor;
    StypeMove _StypeMove = StypeMove::Once;

protected:
    WaypointFollower() = default;  // only its three members are placed in scenes
    void Start() override { BuildWorkingList(); }
    void Reset();
    // One tick of movement.
    void StepPath();
    // The entry in world coordinates, as the segment stands now.
    engine::Vector2 EntryWorld() const;

    // The flying enemies' differences: a step may be held back, a flag follows every step, and
    // the last waypoint of a Once path is a stop.
    virtual bool TakesStep() const { return true; }
    virtual void AfterStep() {}
    virtual void ChoseLastOnce() {}

private:
    void BuildWorkingList();
    engine::Vector2 ToWorld(engine::Vector2 framePoint) const;
    void ChooseNextTarget();

    engine::Vector2 _localEntry;   // frame coordinates
    engine::Vector2 _localTarget;  // frame coordinates
    float _speedCurrent = 0.0f;
    int _indexPathMove = 0;
    bool isMoveSameDirection = true;
    std::vector<PointMove> _listPointMove;  // frame coordinates
    bool _built = false;
    SegmentFrame _frame;
};

}  // namespace game
