#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"

namespace engine {
class Collider2D;
}

namespace game {

// The base of the traps: woken by a checkpoint or a bound event, reset by its map segment.
class TrapManager : public engine::Behaviour, public IObjectActivited, public IResetObject {
    ENGINE_TYPE(TrapManager, engine::Behaviour)
public:
    // Shows the trap; a kind that wakes up calls this first.
    void ActivitedObject() override;
    void ResetObject() override {}
    virtual void HideObject();

protected:
    TrapManager() = default;
    static bool Playing();
    // What a trap may hurt: the body on the "Player" layer that can take damage, else null.
    static ITakeDamage* PlayerHit(engine::Collider2D& other);
    // Whatever can take damage, on any layer.
    static ITakeDamage* AnyHit(engine::Collider2D& other);
    static bool IsOnPlayerLayer(engine::Collider2D& other);
};

}  // namespace game
