#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

// A trigger line that wakes the traps and enemies of its list when the player crosses it.
// It fires once, until its segment resets it.
class CheckPointActivited : public engine::Behaviour, public IResetObject {
    ENGINE_TYPE(CheckPointActivited, engine::Behaviour)
public:
    // Armed again.
    void ResetObject() override;
    // Wakes everything active under the listed objects, in hierarchy order, then disarms.
    void ActivitedList();

    std::vector<engine::Ref<engine::GameObject>> listObjActi;

private:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
