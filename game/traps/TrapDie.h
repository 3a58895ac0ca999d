#pragma once

#include "game/traps/TrapManager.h"

namespace game {

// A one-shot deadly area: kills the player once, then is gone until its segment is reset.
class TrapDie : public TrapManager {
    ENGINE_TYPE(TrapDie, TrapManager)
public:
    static constexpr int kDamage = 1000;
    void ResetObject() override { gameObject().SetActive(true); }

private:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
