#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

// How a leg of a ground path is covered.
enum class EnemyMovePathAction : int { Fly = 0, Move = 1, Jump = 2 };
// Where the current leg stands: not begun, or under way (End is never set).
enum class EnemyMovePathStatus : int { Start = 0, Stay = 1, End = 2 };

// One waypoint: in the scene an offset in the enemy's own space; at run time a place local to the
// enemy's parent (its segment), so a recycled segment carries its path along.
struct EnemyMovePathPoint {
    ENGINE_STRUCT(EnemyMovePathPoint)
    EnemyMovePathPoint() = default;
    EnemyMovePathPoint(engine::Vector2 target, EnemyMovePathAction action, float speed)
        : localTarget(target), actionMove(action), speedMove(speed) {}
    engine::Vector2 localTarget{};
    EnemyMovePathAction actionMove = EnemyMovePathAction::Move;
    float speedMove = 0.0f;
};

// Moves a ground enemy one leg at a time: flown straight, walked along x, or jumped on a ballistic
// arc through its body. Leg i goes to waypoint i, is of the kind of waypoint i - 1 and runs at the
// speed of waypoint i; waypoint 0 only names the first leg's kind. The kind calls Move() once per
// physics step while the enemy moves.
class EnemyMovePath : public engine::Behaviour, public IResetObject {
    ENGINE_TYPE(EnemyMovePath, engine::Behaviour)
public:
    using ActionMove = EnemyMovePathAction;
    using StatusAction = EnemyMovePathStatus;
    using PointMove = EnemyMovePathPoint;

    static constexpr float kGravity = 9.8f;  // the jump's own gravity, not the physics engine's

    void ResetObject() override { Reset(); }
    void Move();

    // The launch velocity of a jump from one place to another (zero when no arc gets there).
    static engine::Vector2 MathVelocity(engine::Vector2 _localtionCurrent, engine::Vector2 _localtionTarget);
    static float MathVelocityMagnitude(engine::Vector2 _Point, float _angleRadius);
    static float MathAngleMagnitude(engine::Vector2 _Point);

    // For tests and the bot: where the path stands.
    int indexPathMove() const { return _indexPathMove; }
    ActionMove actionMoveCurrent() const { return _actionMoveCurrent; }
    StatusAction statusAction() const { return _statusAction; }
    engine::Vector2 localEntry() const { return _localEntry; }
    engine::Vector2 localTarget() const { return _localTarget; }
    float speedCurrent() const { return _speedCurrent; }
    bool finished() const;

private:
    void Awake() override;
    void Start() override;

    // Built once, by whichever comes first: our first frame or a reset of the segment.
    void BuildPath();
    void Reset();
    void Move(engine::Vector2 _localtionTarget, float _speedMove, ActionMove _actionMove);
    void Advance(ActionMove previous);
    void TakeLeg(int index);
    // Positions live in the parent's space: the segment moves, the path goes with it.
    engine::Vector2 Here() const;
    void PlaceAt(engine::Vector2 local);

    std::vector<PointMove> _listPointMoveEditor;
    std::vector<PointMove> _listPointMove;
    engine::Vector2 _localEntry{};
    engine::Vector2 _localTarget{};
    float _speedCurrent = 0.0f;
    ActionMove _actionMoveCurrent = ActionMove::Move;
    StatusAction _statusAction = StatusAction::Start;
    int _indexPathMove = 0;
    engine::BoundEvent<> _eventActionStartFly;
    engine::BoundEvent<> _eventActionStartMove;
    engine::BoundEvent<> _eventActionStartJump;
    engine::BoundEvent<> _eventEndMovePath;
    engine::Ref<engine::Rigidbody2D> _body;
    bool _built = false;
};

}  // namespace game
