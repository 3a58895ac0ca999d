#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// What every power-up effect shares: it runs while its own object is active, times itself on
// the physics steps of play, and tells the scene when it starts, on each step and when it ends.
class EffectItemsBase : public engine::Behaviour {
    ENGINE_TYPE(EffectItemsBase, engine::Behaviour)
public:
    bool IsRunning() const;
    // Seconds still to run (0 when stopped); the status bar shows it.
    float TimeLeft() const;
    float timeEffect() const { return _timeEffect; }

protected:
    EffectItemsBase() = default;  // only its five kinds go into scenes

    // Switches the effect's object on; a running effect keeps its clock.
    void Activate();
    void Stop();

    float _timeEffect = 0.0f;
    engine::BoundEvent<> _eventStartEffect;
    engine::BoundEvent<> _eventStayEffect;
    engine::BoundEvent<> _eventEndEffect;
    float _timeEffectCurrent = 0.0f;

private:
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;
};

}  // namespace game
