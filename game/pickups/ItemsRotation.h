#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

// Spins a pickup during play, so it catches the eye; square again on reset.
class ItemsRotation : public engine::Behaviour, public IResetObject {
    ENGINE_TYPE(ItemsRotation, engine::Behaviour)
public:
    void ResetObject() override;

private:
    void FixedUpdate() override;

    float speedRotation = 90.0f;  // degrees per second
};

}  // namespace game
