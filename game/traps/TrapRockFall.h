#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Math.h"
#include "game/traps/TrapManager.h"
#include "game/world/SegmentFrame.h"

namespace game {

// A rock hidden until woken, that then flies in a straight line for five seconds of play.
class TrapRockFall : public TrapManager {
    ENGINE_TYPE(TrapRockFall, TrapManager)
public:
    static constexpr float kTimeMove = 5.0f;

    void ActivitedObject() override;
    void ResetObject() override;
    void HideObj() { gameObject().SetActive(false); }

    float timeMove() const { return timeMoveCurrent; }

private:
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void RecordEntry();

    engine::Vector2 directionMove;  // in the rock's own axes
    float speedMove = 0.0f;
    int damage = 0;
    engine::BoundEvent<> _eventCollision;

    engine::Vector2 localEntry;  // relative to the rock's segment
    float timeMoveCurrent = 0.0f;
    bool _recorded = false;
    SegmentFrame _frame;
};

}  // namespace game
