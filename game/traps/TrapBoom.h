#pragma once

#include "engine/core/Math.h"
#include "game/traps/TrapManager.h"
#include "game/world/SegmentFrame.h"

namespace engine {
class Prefab;
}

namespace game {

// A bomb: once woken it counts down and explodes with area damage; a touch by the player sets it
// off at once and hurts only the one who touched it.
class TrapBoom : public TrapManager {
    ENGINE_TYPE(TrapBoom, TrapManager)
public:
    void ActivitedObject() override;
    void ResetObject() override;
    // Gone from the roof, the effect left in its place.
    void EffectExplossion();

    bool isCounting() const { return _isExplossion; }
    float countdown() const { return _timeWaitExplossionCurrent; }

private:
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(engine::Collider2D& other) override;
    void RecordEntry();
    void ShowCountdown(bool on);

    float _timeWaitExplossion = 5.0f;
    float _rangeDamage = 5.0f;
    int _damage = 5;
    engine::Prefab* _objExplossion = nullptr;
    // The look of a lit fuse, shown while the countdown runs; may be absent.
    engine::Ref<engine::GameObject> _objCountdown;

    engine::Vector2 localEntry;  // relative to the bomb's segment
    bool _isExplossion = false;
    float _timeWaitExplossionCurrent = 0.0f;
    bool _recorded = false;
    SegmentFrame _frame;
};

}  // namespace game
