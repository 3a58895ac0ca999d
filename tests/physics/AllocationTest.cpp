#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"

// Counts every allocation of this test program, so a test can tell that a stretch of code made none.
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The pair above is malloc/free underneath; g++ cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace test {

// Hears every stay without allocating anything itself.
class StayCounter : public engine::Behaviour {
    ENGINE_TYPE(StayCounter, engine::Behaviour)
public:
    void OnCollisionStay2D(engine::Collider2D&) override { ++stays; }
    void OnTriggerStay2D(engine::Collider2D&) override { ++stays; }
    long stays = 0;
};

ENGINE_REGISTER(StayCounter) {}

}  // namespace test

namespace {

class PhysicsAllocations : public test::PhysicsTest {};

TEST_F(PhysicsAllocations, SteadyStepsAllocateNothing) {
    engine::Json objects = engine::Json::array();
    objects.push_back(engine::Json::parse(R"({"name": "Floor", "components": [
        {"type": "EdgeCollider2D", "points": [[-20, 0], [0, 0.5], [20, 0]]}]})"));
    for (int i = 0; i < 40; ++i) {
        engine::Json body = engine::Json::parse(R"({"components": [
            {"type": "Rigidbody2D", "interpolation": "Interpolate"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]},
            {"type": "StayCounter"}], "children": [{"name": "Sensor", "components": [
            {"type": "CircleCollider2D", "radius": 0.6, "isTrigger": true}, {"type": "StayCounter"}]}]})");
        body["name"] = "Body" + std::to_string(i);
        body["position"] = {static_cast<float>(i) * 0.9f - 18.0f, 2.0f};
        objects.push_back(body);
    }
    objects.push_back(engine::Json::parse(R"({"name": "Hook", "position": [0, 6], "components": [
        {"type": "SpringJoint2D", "connectedBody": {"ref": "Body20", "component": "Rigidbody2D"}, "distance": 3}]})"));
    Load({{"objects", objects}});
    Steps(200);  // settled: buffers have grown to what this scene needs
    auto* counter = Get<test::StayCounter>("Body5");
    const long staysBefore = counter->stays;
    engine::Transform& hook = Find("Hook")->transform();

    const long before = gAllocations.load();
    for (int i = 0; i < 50; ++i) {
        hook.SetPosition({0.01f * static_cast<float>(i), 6.0f, 0.0f});  // the rope anchor moves every step
        world.PhysicsStep(0.02f);
    }
    const long made = gAllocations.load() - before;
    EXPECT_EQ(made, 0);
    EXPECT_GE(counter->stays - staysBefore, 50) << "contacts were being delivered all along";
}

}  // namespace
