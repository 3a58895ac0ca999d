/*
 * Keeps a list of enabled animators and steps them once per AfterUpdate. Each animator stores its
 * slot in _systemIndex, which makes Add and Remove direct lookups; -1 means it is not listed.
 * Events fired during a step may enable or disable animators, so Remove leaves holes and Compact
 * closes them once the pass is over.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

AnimationSystem* gCurrent = nullptr;

}  // namespace

AnimationSystem::AnimationSystem() {
    if (gCurrent) Log::Error("a second animation system was made while one is running");
    gCurrent = this;
    if (!Runtime::HasCurrent()) return;
    Runtime& runtime = Runtime::Current();
    // Animators enabled while there was no system were not listed by their OnEnable, so they are
    // collected here.
    std::vector<Animator*> found;
    for (Scene* scene : {&runtime.activeScene(), &runtime.keptScene()})
        for (const auto& root : scene->roots()) root->GetComponentsInChildren(found);
    for (Animator* animator : found)
        if (animator->isActiveAndEnabled()) Add(*animator);
}

AnimationSystem::~AnimationSystem() {
    // Resetting the index lets a later system list the animator, as Add skips one whose index is
    // set.
    for (Animator* animator : _animators)
        if (animator) animator->_systemIndex = -1;
    if (Runtime::HasCurrent()) Runtime::Current().RemoveSystem(this);
    if (gCurrent == this) gCurrent = nullptr;
}

AnimationSystem* AnimationSystem::Current() { return gCurrent; }

void AnimationSystem::Add(Animator& animator) {
    if (animator._systemIndex >= 0) return;
    animator._systemIndex = static_cast<std::int32_t>(_animators.size());
    _animators.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    const auto at = static_cast<size_t>(animator._systemIndex);
    if (animator._systemIndex >= 0 && at < _animators.size() && _animators[at] == &animator) {
        _animators[at] = nullptr;
        ++_holes;
    }
    animator._systemIndex = -1;
    Compact();
}

void AnimationSystem::Compact() {
    if (_iterating > 0 || _holes == 0) return;
    size_t out = 0;
    // With slots A, hole, C, the animator C moves to slot 1 and its index follows; the order is
    // kept.
    for (Animator* animator : _animators) {
        if (!animator) continue;
        animator->_systemIndex = static_cast<std::int32_t>(out);
        _animators[out++] = animator;
    }
    _animators.resize(out);
    _holes = 0;
}

void AnimationSystem::AfterUpdate(float deltaTime) {
    ++_iterating;
    // Animators enabled by an event during this pass start next frame.
    const size_t count = _animators.size();
    // Indexed access, because an Add during the pass may reallocate the vector.
    for (size_t i = 0; i < count; ++i)
        if (Animator* animator = _animators[i]) animator->Update(deltaTime);
    --_iterating;
    Compact();
}

}  // namespace engine
