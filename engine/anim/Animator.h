#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

class AnimationSystem;
class SpriteRenderer;

// Plays an animator controller on its object: keeps the parameters, runs the current state's
// clip onto the sprite and the transforms, and takes transitions. The AnimationSystem steps it
// once per frame with the scaled frame time; Update(dt) steps it by hand.
class Animator : public Behaviour {
    ENGINE_TYPE(Animator, engine::Behaviour)
public:
    // The frame hook stays the runtime's; stepping goes through Update(dt).
    using Behaviour::Update;

    AnimatorController* controller() const { return _controller; }
    // Rebinds: the new controller starts in its default state.
    void SetController(AnimatorController* controller);
    float speed() const { return _speed; }
    // Negative speeds count as 0.
    void SetSpeed(float speed) { _speed = speed; }
    // Where sprite frames and colour go: the one set (in the file or here), or else the first
    // sprite renderer on the object or its children, looked up on Awake and on Rebind.
    SpriteRenderer* target() const { return _target.Get(); }
    void SetTarget(SpriteRenderer* target);

    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;  // also reads triggers

    // Back to the default state with every parameter at its default and clip time 0; nothing is
    // shown until the next Update (Update(0) shows the default state's first frame at once).
    void Rebind();
    // Advances by dt seconds (times speed and the state's speed), fires the events passed,
    // takes at most one transition and writes the clip's values.
    void Update(float dt);

    // "" without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view name) const;
    // Seconds played in the current state (not wrapped by loops).
    double GetCurrentStateTime() const { return _time; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    friend class AnimationSystem;

    const AnimatorState* CurrentState() const;
    // The parameter's index, or -1 after a warning (once per name) when it is unknown or of another type.
    int FindParameter(const std::string& name, AnimatorParameterType type) const;
    AnimatorValue ValueOf(int parameter) const;
    void EnsureBound();
    void WarnOnce(const std::string& name, const std::string& message) const;
    void FindTarget();
    void EnterState(int state);
    bool FireEvents(double from, double to, bool includeFrom);
    bool FireEvent(const AnimationEvent& event);
    const AnimatorTransition* PickTransition(const AnimatorState& state, double from, double to) const;
    static bool ExitTimeReached(const AnimatorState& state, const AnimatorTransition& t, double from, double to);
    void ApplyPose();

    // Set per scene object.
    AnimatorController* _controller = nullptr;
    float _speed = 1.0f;
    Ref<SpriteRenderer> _target;

    // Run-time state.
    std::vector<AnimatorValue> _values;  // one per controller parameter
    int _state = -1;
    double _time = 0.0;        // seconds into the current state, times the speeds
    bool _entered = false;     // the current state's start (its time-0 events) has been played
    std::uint32_t _generation = 0;  // bumped by Rebind and controller changes, to stop stale work
    std::vector<Ref<GameObject>> _trackObjects;  // per track of the current clip; empty Ref: not found
    mutable std::vector<std::string> _warned;
    std::int32_t _systemIndex = -1;
};

}  // namespace engine
