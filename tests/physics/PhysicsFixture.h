#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Project.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/TestRuntime.h"

namespace test {

// Layers used by the physics tests.
inline constexpr int kPlayer = 8;
inline constexpr int kThing = 9;
inline constexpr int kGround = 10;

// Default project plus the layers above; everything collides with everything.
engine::Project PhysicsProject();

// Records the contact hooks it receives; a test may act from inside one.
class ContactLog : public engine::Behaviour {
    ENGINE_TYPE(ContactLog, engine::Behaviour)
public:
    struct Entry {
        std::string hook;   // TriggerEnter, TriggerStay, CollisionEnter, CollisionStay
        std::string other;  // the other collider's object
        std::int64_t step;
    };
    std::vector<Entry> entries;
    std::function<void(ContactLog&, const std::string& hook, engine::Collider2D& other)> onContact;

    int Count(std::string_view hook) const;
    int Count(std::string_view hook, std::string_view other) const;
    void Clear() { entries.clear(); }

    void OnTriggerEnter2D(engine::Collider2D& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(engine::Collider2D& other) override { Note("TriggerStay", other); }
    void OnCollisionEnter2D(engine::Collider2D& other) override { Note("CollisionEnter", other); }
    void OnCollisionStay2D(engine::Collider2D& other) override { Note("CollisionStay", other); }

private:
    void Note(const char* hook, engine::Collider2D& other);
};

// A runtime with a physics world, stepping exactly one physics step per frame.
class PhysicsTest : public ::testing::Test {
protected:
    explicit PhysicsTest(engine::Project project = PhysicsProject()) : rt(std::move(project)) { rt->AddSystem(&world); }

    void Load(const engine::Json& scene) { ASSERT_TRUE(rt->LoadSceneFromJson(scene, "Test")); }
    void Load(const char* json) { Load(engine::Json::parse(json)); }
    void Steps(int count) { rt.FixedFrames(count); }
    engine::GameObject* Find(std::string_view path) { return rt->activeScene().Find(path); }
    template <class T>
    T* Get(std::string_view path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    TestRuntime rt;
    engine::PhysicsWorld world;
};

}  // namespace test
