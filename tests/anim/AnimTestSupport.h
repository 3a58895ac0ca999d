#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestRuntime.h"

namespace test {

// Receives animation events and writes down each call.
class AnimEventProbe : public engine::Behaviour {
    ENGINE_TYPE(AnimEventProbe, engine::Behaviour)
public:
    std::vector<std::string> calls;
    std::function<void()> onStep;  // lets a test act inside an event

    void Step() {
        calls.push_back("Step");
        if (onStep) onStep();
    }
    void Say(std::string text) { calls.push_back("Say:" + text); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    void Scale(float f) { calls.push_back("Scale:" + std::to_string(f)); }
    void Flag(bool b) { calls.push_back(b ? "Flag:true" : "Flag:false"); }
    void Fail() { throw std::runtime_error("event handler failed"); }
};

// Another type with a method of the same name: both receive the event.
class AnimEventListener : public engine::Behaviour {
    ENGINE_TYPE(AnimEventListener, engine::Behaviour)
public:
    int steps = 0;
    void Step() { ++steps; }
};

// A throwaway assets/ folder with small sprites, and a runtime on it.
class AnimFixture {
public:
    AnimFixture();
    ~AnimFixture();
    AnimFixture(const AnimFixture&) = delete;
    AnimFixture& operator=(const AnimFixture&) = delete;

    void Write(const std::string& relative, const std::string& text) const;
    // Writes anim/<name> and loads it; nullptr and `error` for a broken file.
    engine::AnimatorController* Load(const std::string& name, const std::string& json, std::string* error = nullptr);
    engine::Sprite* SpriteAt(const std::string& relative);
    // An object with a sprite renderer and an animator playing the controller.
    engine::Animator* MakeAnimated(engine::AnimatorController* controller, const std::string& name = "Hero");
    // The asset path of the sprite the object's renderer shows ("" for none).
    static std::string Shown(const engine::Animator& animator);

    std::filesystem::path root;
    std::optional<TestRuntime> rt;
};

// The JSON of a clip with `frames` one-colour sprites named sprites/f<i>.svg.
std::string FramesJson(int count);

}  // namespace test
