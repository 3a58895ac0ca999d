/*
 * Takes an enemy through a list of waypoints, one leg at a time. BuildPath turns the scene's
 * offsets into places in the parent's space, and Start, Reset and Move all call it first, so
 * whichever comes first builds the list. Each Move() call then announces a leg, advances it or
 * notices its arrival; the index running past the last waypoint marks the end, and Reset returns
 * to the entry and leg 0.
 */
#include "game/enemies/EnemyMovePath.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

using engine::Vector2;

namespace {
// Compared with a squared distance, so it stands for about 0.00001 units.
constexpr float kSamePlace = 9.99999944e-11f;

Vector2 Towards(Vector2 from, Vector2 to, float maxStep) {
    const Vector2 d = to - from;
    const float length = std::sqrt(d.SqrMagnitude());
    // Returning the target itself, not a sum close to it, is what lets the walk test its arrival
    // with an exact comparison. The zero test also keeps the division below from dividing by zero.
    if (length <= maxStep || length == 0.0f) return to;
    return from + d * (maxStep / length);
}
}  // namespace

// The numbers must match the values of the enum in the header.
ENGINE_ENUM(EnemyMovePathAction, "EnemyMovePath.ActionMove", {{"Fly", 0}, {"Move", 1}, {"Jump", 2}});
ENGINE_ENUM(EnemyMovePathStatus, "EnemyMovePath.StatusAction", {{"Start", 0}, {"Stay", 1}, {"End", 2}});

void EnemyMovePath::Awake() { _body = GetComponent<engine::Rigidbody2D>(); }

Vector2 EnemyMovePath::Here() const { return transform().localPosition().xy(); }

void EnemyMovePath::PlaceAt(Vector2 local) { transform().SetLocalPosition({local.x, local.y, 0.0f}); }

void EnemyMovePath::Start() { BuildPath(); }

void EnemyMovePath::BuildPath() {
    // The offsets are relative to where the enemy stands, so a second build after it has moved
    // would shift the whole path.
    if (_built) return;
    _built = true;
    _localEntry = Here();
    // Leg 0 aims at the entry itself and so ends where it began; the first real target is waypoint
    // 1, and waypoint 0's own place is not used.
    _localTarget = _localEntry;
    _listPointMove.clear();
    _listPointMove.reserve(_listPointMoveEditor.size());
    const engine::Transform* parent = transform().parent();
    for (const PointMove& p : _listPointMoveEditor) {
        const Vector2 world = transform().TransformPoint(p.localTarget);
        const Vector2 local = parent ? parent->InverseTransformPoint(world) : world;
        _listPointMove.emplace_back(local, p.actionMove, p.speedMove);
    }
    if (!_listPointMove.empty()) TakeLeg(0);
}

void EnemyMovePath::TakeLeg(int index) {
    _indexPathMove = index;
    _speedCurrent = _listPointMove[static_cast<size_t>(index)].speedMove;
    _actionMoveCurrent = _listPointMove[static_cast<size_t>(index)].actionMove;
    _statusAction = StatusAction::Start;
}

void EnemyMovePath::Reset() {
    // A reset may come before Start; without this the entry would still be (0, 0) and the enemy
    // would be placed there.
    BuildPath();
    if (!_listPointMove.empty()) TakeLeg(0);
    // Cancels a jump in flight, which would otherwise carry the enemy away from the entry.
    if (_body) _body->SetVelocity({0.0f, 0.0f});
    PlaceAt(_localEntry);
    _localTarget = _localEntry;
}

bool EnemyMovePath::finished() const {
    // With three waypoints the legs are 0 to 2 and an index of 3 means finished. A list of one or
    // none counts as finished from the start and raises no event.
    return _listPointMove.size() < 2 || _indexPathMove > static_cast<int>(_listPointMove.size()) - 1;
}

void EnemyMovePath::Move(Vector2 _localtionTarget, float _speedMove, ActionMove _actionMove) {
    const float step = _speedMove * engine::Time::fixedDeltaTime();
    const Vector2 here = Here();
    switch (_actionMove) {
        case ActionMove::Fly:
            PlaceAt(Towards(here, _localtionTarget, step));
            break;
        case ActionMove::Move: {
            // Only x is stepped and the present height is kept, so the walk leaves y to whatever
            // else moves the enemy.
            const Vector2 next = Towards({here.x, 0.0f}, {_localtionTarget.x, 0.0f}, step);
            PlaceAt({next.x, here.y});
            break;
        }
        case ActionMove::Jump: {
            if (!_body) break;
            Vector2 v = MathVelocity(here, _localtionTarget);
            // The arc is worked out in the segment's space; the body flies in the world's.
            if (const engine::Transform* parent = transform().parent()) v = parent->TransformDirection(v);
            // Sets the launch once and leaves the flight to the body. The leg's speed plays no
            // part in a jump.
            _body->SetVelocity(v);
            break;
        }
    }
}

void EnemyMovePath::Move() {
    BuildPath();
    if (finished()) return;
    const ActionMove kind = _actionMoveCurrent;
    if (kind == ActionMove::Jump) {
        if (_statusAction == StatusAction::Start) {
            Move(_localTarget, _speedCurrent, ActionMove::Jump);
            _statusAction = StatusAction::Stay;
            _eventActionStartJump.Invoke();
            return;
        }
        // Still in the air until the body's vertical speed is exactly zero again.
        if (!_body || _body->velocity().y != 0.0f) return;
        // Stops the sideways speed left from the arc, or the enemy would slide on after landing.
        // It is not snapped to the waypoint: the next leg starts from where it came down.
        _body->SetVelocity({0.0f, 0.0f});
        ++_indexPathMove;
        // Landing on the last waypoint ends the path like any other arrival, once.
        if (_indexPathMove >= static_cast<int>(_listPointMove.size())) {
            _eventEndMovePath.Invoke();
            return;
        }
        const PointMove& next = _listPointMove[static_cast<size_t>(_indexPathMove)];
        _speedCurrent = next.speedMove;
        _localTarget = next.localTarget;
        _actionMoveCurrent = _listPointMove[static_cast<size_t>(_indexPathMove - 1)].actionMove;
        // Set even when the next leg is a jump too: only Start launches, and in Stay a body at
        // rest would pass for one that has just landed.
        _statusAction = StatusAction::Start;
        return;
    }
    if (_statusAction == StatusAction::Start) {
        _statusAction = StatusAction::Stay;
        (kind == ActionMove::Fly ? _eventActionStartFly : _eventActionStartMove).Invoke();
    } else {
        Move(_localTarget, _speedCurrent, kind);
    }
    const Vector2 here = Here();
    // A walk does not control height, so it has arrived once x matches, however far off y is; a
    // flight must be close in both.
    const bool arrived = kind == ActionMove::Fly ? (here - _localTarget).SqrMagnitude() < kSamePlace
                                                 : here.x == _localTarget.x;
    if (arrived) Advance(kind);
}

// For walked and flown legs. With the same kind as before the status stays Stay, so the next step
// moves at once and no start event is repeated.
void EnemyMovePath::Advance(ActionMove previous) {
    const int count = static_cast<int>(_listPointMove.size());
    if (_indexPathMove >= count) return;
    ++_indexPathMove;
    if (_indexPathMove >= count) {
        _eventEndMovePath.Invoke();
        return;
    }
    const PointMove& next = _listPointMove[static_cast<size_t>(_indexPathMove)];
    _speedCurrent = next.speedMove;
    _localTarget = next.localTarget;
    _actionMoveCurrent = _listPointMove[static_cast<size_t>(_indexPathMove - 1)].actionMove;
    // A new kind of leg announces itself on the next step, which does not move yet.
    if (_actionMoveCurrent != previous) _statusAction = StatusAction::Start;
}

float EnemyMovePath::MathAngleMagnitude(Vector2 _Point) {
    float angle = std::atan2(_Point.y, _Point.x) * 57.29578f;
    // atan2 gives -180 to 180; negative angles are turned up, so straight down reads 270 and not
    // -90.
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

// The launch speed at the given angle, in radians, whose arc passes through the point. For (4, 0)
// at 45 degrees: 4 * 4 * 4.9 = 78.4, divided by 0.5 * 4 = 2, gives 39.2, whose root is about 6.26.
// A point above the launch line makes the root's argument negative, hence NaN.
float EnemyMovePath::MathVelocityMagnitude(Vector2 _Point, float _angleRadius) {
    const float c = std::cos(_angleRadius);
    const float half = kGravity * 0.5f;
    return std::sqrt((_Point.x * (_Point.x * half)) / (c * (c * (_Point.x * std::tan(_angleRadius) - _Point.y))));
}

Vector2 EnemyMovePath::MathVelocity(Vector2 _localtionCurrent, Vector2 _localtionTarget) {
    const Vector2 d = _localtionTarget - _localtionCurrent;
    float alpha = MathAngleMagnitude(d);
    // Halfway between the direction to the target and straight up, the short way round: read as
    // 270..360 degrees, a target a little below and ahead would be jumped at down and backwards.
    if (alpha > 270.0f) alpha -= 360.0f;
    // A target at (4, -1) reads about 346 degrees, becomes -14 and gives a launch at 38; unturned
    // it would give 218, which points down and back. A level target behind, at 180, gives 135.
    const float theta = (alpha + 90.0f) * 0.5f * 0.017453292f;
    const float v = MathVelocityMagnitude(d, theta);
    const Vector2 out{v * std::cos(theta), v * std::sin(theta)};
    // Keeps NaN and infinity away from the body. A target equal to the start ends here through 0 /
    // 0, as a first leg of kind Jump does.
    if (!std::isfinite(out.x) || !std::isfinite(out.y)) return {0.0f, 0.0f};
    return out;
}

ENGINE_REGISTER(EnemyMovePathPoint) {
    t.Field("localTarget", &EnemyMovePathPoint::localTarget)
        .Field("actionMove", &EnemyMovePathPoint::actionMove)
        .Field("speedMove", &EnemyMovePathPoint::speedMove);
}

// Only the scene's list is a field; _listPointMove is derived from it at run time.
ENGINE_REGISTER(EnemyMovePath) {
    t.Field("_listPointMoveEditor", &EnemyMovePath::_listPointMoveEditor)
        .Field("_eventActionStartFly", &EnemyMovePath::_eventActionStartFly)
        .Field("_eventActionStartMove", &EnemyMovePath::_eventActionStartMove)
        .Field("_eventActionStartJump", &EnemyMovePath::_eventActionStartJump)
        .Field("_eventEndMovePath", &EnemyMovePath::_eventEndMovePath)
        .Method("ResetObject", &EnemyMovePath::ResetObject)
        .Interface("IResetObject");
}

}  // namespace game
