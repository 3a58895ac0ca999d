#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Animator;

// Steps every live animator once per frame, after the frame updates, with the scaled frame
// time (so animation stops while the time scale is 0). Owned by whoever makes it, which also
// adds it to the runtime: runtime.AddSystem(&animation).
class AnimationSystem final : public RuntimeSystem {
public:
    // Becomes Current() and adopts the animators already live in the loaded scenes.
    AnimationSystem();
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // nullptr when there is none: animators then change only when stepped by hand.
    static AnimationSystem* Current();

    /// After the frame updates and routines: advances every animator by the scaled frame time.
    void AfterUpdate(float deltaTime) override;

    size_t AnimatorCount() const { return _animators.size() - _holes; }

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Compact();

    std::vector<Animator*> _animators;  // holes (nullptr) while stepping
    size_t _holes = 0;
    int _iterating = 0;
};

}  // namespace engine
