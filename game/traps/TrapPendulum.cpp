/*
 * Swings the blade at constant speed while the game is played, and damages the player on entry in
 * any status.
 */
#include "game/traps/TrapPendulum.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void TrapPendulum::FixedUpdate() {
    if (!Playing()) return;
    // Tests the angle left by the last step, so the swing can pass its limit by up to one step.
    // With rotation 45, speedRotation 2 and steps of 0.02 s, each step is 0.4 degrees: the first
    // swing runs to -45.2, then turns back to -44.8.
    if (std::fabs(rotationCurrent) >= std::fabs(rotation)) isDirection = !isDirection;
    rotationCurrent += engine::Time::fixedDeltaTime() * speedRotation * (isDirection ? 10.0f : -10.0f);
    transform().SetLocalRotation(rotationCurrent);
}

void TrapPendulum::OnTriggerEnter2D(engine::Collider2D& other) {
    ITakeDamage* target = PlayerHit(other);
    if (!target) return;
    target->TakeDamage(damage);
    _eventCollision.Invoke();
}

ENGINE_REGISTER(TrapPendulum) {
    t.Field("damage", &TrapPendulum::damage)
        .Field("rotation", &TrapPendulum::rotation)
        .Field("speedRotation", &TrapPendulum::speedRotation)
        .Field("_eventCollision", &TrapPendulum::_eventCollision)
        .Method("HideObj", &TrapPendulum::HideObj);
}

}  // namespace game
