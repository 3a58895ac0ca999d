#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// The finish line of a level: crossing it while playing finishes the level, once.
class CheckPointFinishGame : public engine::Behaviour {
    ENGINE_TYPE(CheckPointFinishGame, engine::Behaviour)
private:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
