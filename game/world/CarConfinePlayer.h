#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {
class Prefab;
}  // namespace engine

namespace game {

// The car that holds the player at the start of a level. Hidden until StartEffect; its animation
// then calls the idle effect, the break effect and the start of play at its key frames.
class CarConfinePlayer : public engine::Behaviour {
    ENGINE_TYPE(CarConfinePlayer, engine::Behaviour)
public:
    void StartEffect();
    // Animation events.
    void EffectIdleCar();
    void EffectBreakCar();
    void PlayGame();
    void EndEffectBreakCar();

    engine::Prefab* objEffectBreakCar = nullptr;
    engine::BoundEvent<> _eventEffectIldeCar;
    engine::BoundEvent<> _eventEffectBeakCar;

private:
    void Start() override;
};

}  // namespace game
