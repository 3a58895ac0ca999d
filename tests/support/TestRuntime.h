#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#ifndef SKYLINE_TEST_ASSETS
#define SKYLINE_TEST_ASSETS "assets"
#endif

namespace test {

// A runtime for one test: the shipped assets folder, a given or default project, headless.
class TestRuntime {
public:
    explicit TestRuntime(std::optional<engine::Project> project = engine::Project::Default(),
                         std::filesystem::path assets = SKYLINE_TEST_ASSETS, std::uint64_t seed = 1) {
        engine::RuntimeSettings settings;
        settings.assetRoot = std::move(assets);
        settings.project = std::move(project);
        settings.seed = seed;
        runtime = std::make_unique<engine::Runtime>(std::move(settings));
    }
    ~TestRuntime() { runtime.reset(); }

    engine::Runtime& operator*() { return *runtime; }
    engine::Runtime* operator->() { return runtime.get(); }

    // Frames of 1/60 s, as the headless game runs.
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) runtime->Step(dt);
    }
    // Exactly one physics step per frame.
    void FixedFrames(int count) { Frames(count, engine::Time::fixedDeltaTime()); }

    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, parent ? &parent->transform() : nullptr);
    }

    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace test
