#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class Collider2D;
class Routine;

// A component with a lifecycle. The runtime calls the hooks below on the main thread;
// overrides may be private.
class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its enable hook has run.
    bool isActiveAndEnabled() const { return _live; }

    // Runs the routine's first step now; later steps resume once per frame.
    // The routine ends when this behaviour's object is deactivated or destroyed.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    /// The first time its object is active in the hierarchy.
    virtual void Awake() {}
    /// Each time it becomes enabled and active in the hierarchy.
    virtual void OnEnable() {}
    /// Once, before its first fixed step or frame update.
    virtual void Start() {}
    /// Every physics step while enabled and active.
    virtual void FixedUpdate() {}
    /// Every frame while enabled and active.
    virtual void Update() {}
    /// Every frame, after every frame update and the routines.
    virtual void LateUpdate() {}
    /// Each time it stops being enabled and active, and when its scene ends while it is.
    virtual void OnDisable() {}
    /// When its object is destroyed or its scene unloaded (only after Awake has run).
    virtual void OnDestroy() {}

    /// A trigger contact with another collider began (after the physics step).
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    /// On every physics step on which a trigger contact still touches.
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    /// A solid contact began.
    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
    /// On every physics step on which a solid contact still touches.
    virtual void OnCollisionStay2D(Collider2D& /*other*/) {}

    /// The window gained (true) or lost (false) input focus.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    /// The app was paused (true: minimised, backgrounded) or resumed.
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// The app is about to quit; scenes are still loaded.
    virtual void OnApplicationQuit() {}

private:
    friend class Runtime;
    bool _enabled = true;
    bool _awake = false;
    bool _live = false;
    bool _started = false;
    bool _startQueued = false;
    std::uint8_t _frameHooks = 0;  // FrameHook bits, read from its type when it wakes
    std::int32_t _liveIndex = -1;   // its place in the live list, kept while disabled until a sweep
    std::uint32_t _liveEpoch = 0;
};

}  // namespace engine
