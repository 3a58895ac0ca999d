#include "game/traps/TrapRockFall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void TrapRockFall::RecordEntry() {
    if (_recorded) return;
    _recorded = true;
    _frame.Bind(gameObject());
    localEntry = _frame.ToLocal(transform().position().xy());
}

void TrapRockFall::Start() {
    // Hidden until woken. A reset or a wake before our first frame already took care of it.
    if (_recorded) return;
    RecordEntry();
    HideObj();
}

void TrapRockFall::ActivitedObject() {
    RecordEntry();
    TrapManager::ActivitedObject();
    timeMoveCurrent = 0.0f;
}

void TrapRockFall::ResetObject() {
    RecordEntry();
    transform().SetPosition(_frame.ToWorld(localEntry));
    timeMoveCurrent = 0.0f;
    // Back to waiting unseen: a rock caught mid-fall would otherwise fall again unwoken.
    HideObj();
}

void TrapRockFall::FixedUpdate() {
    if (!Playing()) return;
    const float dt = engine::Time::fixedDeltaTime();
    transform().Translate(directionMove * (speedMove * dt), true);
    timeMoveCurrent += dt;
    if (timeMoveCurrent > kTimeMove) HideObj();
}

void TrapRockFall::OnTriggerEnter2D(engine::Collider2D& other) {
    ITakeDamage* target = PlayerHit(other);
    if (!target) return;
    target->TakeDamage(damage);
    _eventCollision.Invoke();
}

ENGINE_REGISTER(TrapRockFall) {
    t.Field("directionMove", &TrapRockFall::directionMove)
        .Field("speedMove", &TrapRockFall::speedMove)
        .Field("damage", &TrapRockFall::damage)
        .Field("_eventCollision", &TrapRockFall::_eventCollision)
        .Method("HideObj", &TrapRockFall::HideObj);
}

}  // namespace game
