/*
 * Moves an object from waypoint to waypoint. The first Start, Reset or StepPath builds the working
 * list; each StepPath then heads for _localTarget and, on arrival, lets ChooseNextTarget pick the
 * next leg. _indexPathMove is the waypoint to take next, not the one being approached, and -1
 * stands for the entry.
 */
#include "game/world/WaypointFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

using engine::Vector2;

Vector2 WaypointFollower::ToWorld(Vector2 framePoint) const { return _frame.ToWorld(framePoint); }

Vector2 WaypointFollower::EntryWorld() const { return ToWorld(_localEntry); }

Vector2 WaypointFollower::TargetWorld() const { return ToWorld(_localTarget); }

void WaypointFollower::BuildWorkingList() {
    // Built once: a reset of the segment may come before our own first frame.
    if (_built) return;
    _built = true;
    _frame.Bind(gameObject());
    auto toFrame = [this](Vector2 world) { return _frame.ToLocal(world); };

    const engine::Vector3 here = transform().position();
    _localEntry = toFrame({here.x, here.y});
    // The first target is the entry itself, so the first tick has no distance to cover and goes on
    // to choose the first waypoint.
    _localTarget = _localEntry;
    _listPointMove.clear();
    _listPointMove.reserve(_listPointMoveEditor.size());
    // Offsets are resolved through the object's own transform, so this must happen while it still
    // stands at its entry.
    for (const PointMove& p : _listPointMoveEditor)
        _listPointMove.emplace_back(toFrame(transform().TransformPoint(p.localTarget)), p.speedMove);
    if (!_listPointMove.empty()) {
        _speedCurrent = _listPointMove.front().speedMove;
        _indexPathMove = 0;
    }
    isMoveSameDirection = true;
}

void WaypointFollower::Reset() {
    // Needed first: until the list is built, _localEntry does not hold the entry and the object
    // would be put in the wrong place.
    BuildWorkingList();
    if (!_listPointMove.empty()) {
        _speedCurrent = _listPointMove.front().speedMove;
        _indexPathMove = 0;
    }
    isMoveSameDirection = true;
    transform().SetPosition(EntryWorld());
    _localTarget = _localEntry;
}

void WaypointFollower::StepPath() {
    BuildWorkingList();
    if (_listPointMove.empty()) return;
    bool arrived = false;
    const engine::Vector3 here = transform().position();
    const Vector2 from{here.x, here.y};
    // Worked out anew each tick, because the segment may have been moved since the last one.
    const Vector2 target = TargetWorld();
    if (TakesStep()) {
        // At speed 3 and a physics step of 0.02 s this goes 0.06 units. MoveTowards stops on the
        // target instead of passing it, which makes the exact comparison below possible.
        const Vector2 next = Vector2::MoveTowards(from, target, _speedCurrent * engine::Time::fixedDeltaTime());
        transform().SetPosition(next);
        // Judged on the value written, not read back: far along the run a read-back through the
        // parents' placement is off by more than the tolerance.
        arrived = next == target;
    } else {
        arrived = from == target;
    }
    // Runs before the next target is chosen, so an override still sees the leg just walked.
    AfterStep();
    if (arrived) ChooseNextTarget();
}

void WaypointFollower::ChooseNextTarget() {
    const int n = static_cast<int>(_listPointMove.size());
    int& i = _indexPathMove;
    auto take = [this](int index) {
        const PointMove& p = _listPointMove[static_cast<size_t>(index)];
        _speedCurrent = p.speedMove;
        _localTarget = p.localTarget;
    };
    switch (_StypeMove) {
    case StypeMove::Once:
        if (i < n) {
            take(i);
            // The index stays on the last waypoint. ChoseLastOnce is thus called when the last leg
            // begins and again on each tick that finds the object at its end, so overrides must
            // bear repeated calls.
            if (i < n - 1) ++i;
            else ChoseLastOnce();
        }
        break;
    // With three waypoints the targets run P0, P1, P2, P1, P0, entry, P0. At the far end the index
    // steps back at once, so P2 is not taken twice. A single waypoint gives index -1 there, and
    // the object goes back and forth between it and the entry.
    case StypeMove::Loop:
        if (i >= n) break;
        if (isMoveSameDirection) {
            take(i);
            if (i >= n - 1) {
                --i;
                isMoveSameDirection = false;
            } else {
                ++i;
            }
        } else if (i < 0) {
            _localTarget = _localEntry;  // the leg back to the entry keeps the speed of P[0]
            i = 0;
            isMoveSameDirection = true;
        } else {
            take(i);
            --i;
        }
        break;
    // With three waypoints the index runs 0, 1, 2, -1, 0, and -1 sends the object to the entry.
    // That leg keeps the speed of the last waypoint.
    case StypeMove::ClosedLoop:
        if (i < n) {
            if (i < 0) _localTarget = _localEntry;
            else take(i);
            ++i;
            if (i == n) i = -1;
        }
        break;
    }
}

ENGINE_ENUM(StypeMove, "StypeMove", {{"Once", 0}, {"Loop", 1}, {"ClosedLoop", 2}});

ENGINE_REGISTER(PointMove) {
    t.Field("localTarget", &PointMove::localTarget).Field("speedMove", &PointMove::speedMove);
}

ENGINE_REGISTER(WaypointFollower) {
    t.Field("_listPointMoveEditor", &WaypointFollower::_listPointMoveEditor)
        .Field("_StypeMove", &WaypointFollower::_StypeMove)
        .Method("ResetObject", &WaypointFollower::ResetObject)
        .Interface("IResetObject");
}

}  // namespace game
