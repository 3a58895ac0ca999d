/*
 * Turns the blade every frame while the game is played, and damages the player on entry in any
 * status.
 */
#include "game/traps/TrapRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void TrapRotation::Update() {
    if (!Playing()) return;
    // The factor is squared, so 5 and -5 both give +25 degrees per second.
    transform().SetRotation(transform().rotation() + _speedRotaion * engine::Time::deltaTime() * _speedRotaion);
}

void TrapRotation::OnTriggerEnter2D(engine::Collider2D& other) {
    if (ITakeDamage* target = PlayerHit(other)) target->TakeDamage(_damage);
}

ENGINE_REGISTER(TrapRotation) {
    t.Field("_damage", &TrapRotation::_damage).Field("_speedRotaion", &TrapRotation::_speedRotaion);
}

}  // namespace game
