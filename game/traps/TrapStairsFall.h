#pragma once

#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/traps/TrapManager.h"
#include "game/world/SegmentFrame.h"

namespace game {

// A row of steps that drop one after another once woken; released steps fall for good.
class TrapStairsFall : public TrapManager {
    ENGINE_TYPE(TrapStairsFall, TrapManager)
public:
    void ActivitedObject() override;
    void ResetObject() override;

    int released() const { return indexEffect; }
    bool isReleasing() const { return isEffect; }

private:
    void Start() override;
    void FixedUpdate() override;
    void RecordEntries();

    std::vector<engine::Ref<engine::GameObject>> listStairFall;
    float speedFall = 0.0f;
    float timeEffectFall = 1.0f;
    engine::BoundEvent<> _eventStairFall;

    std::vector<engine::Vector2> listLocationEntry;  // relative to the segment, in list order
    bool isEffect = false;
    int indexEffect = 0;
    float timeEffectFallCurrent = 0.0f;
    bool _recorded = false;
    SegmentFrame _frame;
};

}  // namespace game
