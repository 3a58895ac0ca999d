// The physics module against Box2D alone: the same world of 2,000 small bodies tumbling on a
// bumpy terrain, stepped through our components (with behaviours hearing every contact) and
// through raw Box2D calls; and a scene of 500 triggers with a body inside each.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

// Times the engine's physics components against bare Box2D on one shared layout, and separately
// times a row of trigger zones. Terrain, start positions and kicks come from the same helper
// functions for both worlds, and each world runs the same warm-up before its measured steps, so
// the gap between the two times is the cost of components and contact callbacks. Shapes, density,
// friction, damping and creation order are written out twice, once per side, and a change to one
// side must be made to the other. Both report the sum of body heights, which shows whether the
// simulations still agree.
constexpr float kStep = 0.02f;
constexpr int kBodies = 2000;
// 2,000 bodies in 100 columns make 20 rows.
constexpr int kColumns = 100;
// 150 steps of 0.02 s are 3 simulated seconds. The top row starts at 18.2, and free fall covers
// about 44 units in that time, so the bodies have come down before timing begins.
constexpr int kWarmUpSteps = 150;
constexpr int kKicksPerStep = 20;  // keeps some of the pile tumbling while the rest rests
constexpr float kHalfBox = 0.2f;
constexpr float kRadius = 0.2f;
// Centre of each side wall. The walls are 1 unit thick, so their inner faces lie at 50.5, while
// the outermost body starts at 49.8 and reaches 50.0.
constexpr float kWallX = 51.0f;

}  // namespace

namespace bench {

// What every body's behaviour does with its contacts: count them.
class ContactCounter : public engine::Behaviour {
    ENGINE_TYPE(ContactCounter, engine::Behaviour)
public:
    void OnCollisionEnter2D(engine::Collider2D&) override { ++enters; }
    void OnCollisionStay2D(engine::Collider2D&) override { ++stays; }
    void OnTriggerStay2D(engine::Collider2D&) override { ++triggerStays; }
    long enters = 0;
    long stays = 0;
    long triggerStays = 0;
};

// No fields are registered, as the counts are results and not scene data. The registration is
// still needed, because the scene document below names this type as a component.
ENGINE_REGISTER(ContactCounter) {}

}  // namespace bench

namespace {

using bench::ContactCounter;

// Gives 101 points, one per unit from -50 to 50. The two sines add up to at most 0.9 in height, so
// the lowest row of bodies, whose undersides are at 2.8, starts clear of the ground.
std::vector<engine::Vector2> TerrainPoints() {
    std::vector<engine::Vector2> points;
    for (int i = -50; i <= 50; ++i) {
        const float x = static_cast<float>(i);
        points.push_back({x, 0.6f * std::sin(x * 0.7f) + 0.3f * std::sin(x * 1.9f)});
    }
    return points;
}

// Odd rows are shifted by 0.3 so that bodies don't land squarely on the ones below. Body 150 is in
// row 1, column 50, and starts at x = -49.5 + 50 + 0.3 = 0.8, y = 3.8.
engine::Vector2 BodyPosition(int i) {
    const int row = i / kColumns, column = i % kColumns;
    return {-49.5f + static_cast<float>(column) + 0.3f * static_cast<float>(row % 2), 3.0f + 0.8f * static_cast<float>(row)};
}

// The sideways part cycles through -0.05, 0 and 0.05 with the body's number. At density 1 a box of
// side 0.4 has mass 0.16, so the upward 0.5 adds about 3.1 units per second.
engine::Vector2 Kick(int i) { return {0.05f * static_cast<float>(i % 3 - 1), 0.5f}; }

std::unique_ptr<engine::Runtime> MakeRuntime() {
    engine::RuntimeSettings settings;
    settings.project = engine::Project::Default();
    return std::make_unique<engine::Runtime>(std::move(settings));
}

engine::GameObject* Make(const char* name, engine::Vector2 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition({at.x, at.y, 0.0f});
    return go;
}

// --- ours ---------------------------------------------------------------------------------------

struct OurScene {
    std::vector<engine::Rigidbody2D*> bodies;
    std::vector<ContactCounter*> counters;
};

// Built from a scene document, so every body and fixture is made once, in the order raw Box2D
// makes them below: the two worlds are the same world.
OurScene BuildOurs(engine::Runtime& runtime) {
    using engine::Json;
    Json objects = Json::array();
    Json points = Json::array();
    for (engine::Vector2 p : TerrainPoints()) points.push_back({p.x, p.y});
    objects.push_back({{"name", "Terrain"}, {"components", {{{"type", "EdgeCollider2D"}, {"points", points}}}}});
    // Left first, then right, as in the raw world. The size here is the full 1 x 20, where the raw
    // helper takes halves, 0.5 and 10.
    for (float side : {-1.0f, 1.0f})
        objects.push_back({{"name", side < 0 ? "WallLeft" : "WallRight"},
                           {"position", {side * kWallX, 5.0f}},
                           {"components", {{{"type", "BoxCollider2D"}, {"size", {1.0f, 20.0f}}}}}});
    for (int i = 0; i < kBodies; ++i) {
        const engine::Vector2 at = BodyPosition(i);
        // Even numbers are boxes and odd ones circles; the raw world makes the same choice.
        Json shape = i % 2 == 0 ? Json{{"type", "BoxCollider2D"}, {"size", {2 * kHalfBox, 2 * kHalfBox}}}
                                : Json{{"type", "CircleCollider2D"}, {"radius", kRadius}};
        // Mass 0: from the density, as Box2D does by itself.
        objects.push_back({{"name", "Body" + std::to_string(i)},
                           {"position", {at.x, at.y}},
                           {"components", {{{"type", "Rigidbody2D"}, {"mass", 0}}, shape, {{"type", "ContactCounter"}}}}});
    }
    runtime.LoadSceneFromJson({{"objects", objects}}, "PhysicsBench");
    OurScene scene;
    // StepOurs picks bodies by number, so this list has to be in document order for both worlds to
    // kick the same ones. The terrain and walls have neither component and drop out.
    for (const auto& root : runtime.activeScene().roots()) {
        if (auto* rb = root->GetComponent<engine::Rigidbody2D>()) scene.bodies.push_back(rb);
        if (auto* counter = root->GetComponent<ContactCounter>()) scene.counters.push_back(counter);
    }
    return scene;
}

void StepOurs(engine::PhysicsWorld& world, OurScene& scene, long step) {
    for (int k = 0; k < kKicksPerStep; ++k) {
        // Kicks walk through the bodies 20 at a time: step 0 takes 0 to 19, step 99 takes 1980 to
        // 1999, and step 100 starts over. A body is thus kicked once every 100 steps, or 2
        // simulated seconds.
        const int i = static_cast<int>((step * kKicksPerStep + k) % kBodies);
        scene.bodies[static_cast<size_t>(i)]->AddForce(Kick(i), engine::ForceMode2D::Impulse);
    }
    world.PhysicsStep(kStep);
}

void PhysicsStepOurs(benchmark::State& state) {
    // Declared before the world, so the runtime is destroyed after it.
    auto runtime = MakeRuntime();
    engine::PhysicsWorld world;
    OurScene scene = BuildOurs(*runtime);
    long step = 0;
    for (; step < kWarmUpSteps; ++step) StepOurs(world, scene, step);
    // The step number runs on from the warm-up, so the first timed step kicks bodies 1000 to 1019.
    // Restarting at 0 in one benchmark alone would make the worlds drift apart.
    for (auto _ : state) StepOurs(world, scene, step++);
    long stays = 0;
    for (const ContactCounter* c : scene.counters) stays += c->stays;
    double heights = 0.0;
    for (const engine::Rigidbody2D* rb : scene.bodies) heights += rb->position().y;
    // Both the count and the divisor include the warm-up, so this is the average over the whole
    // run and not just the timed part.
    state.counters["stays/step"] = static_cast<double>(stays) / static_cast<double>(step);
    state.counters["sumY"] = heights;  // equal to raw's: the same world, stepped the same
}

// --- raw Box2D: the bodies and fixtures our components make, without the components ---------------

b2Body* RawStaticBox(b2World& world, b2Vec2 at, float halfX, float halfY) {
    // A body definition is static unless told otherwise, so no type is set.
    b2BodyDef def;
    def.position = at;
    b2Body* body = world.CreateBody(&def);
    const b2Vec2 corners[4] = {{-halfX, -halfY}, {halfX, -halfY}, {halfX, halfY}, {-halfX, halfY}};
    b2PolygonShape shape;
    shape.Set(corners, 4);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.friction = 0.4f;
    // Box2D clones the shape into the fixture, which is why a local one will do.
    body->CreateFixture(&fixture);
    return body;
}

// Creation order is part of the setup: it affects the order in which Box2D solves contacts, and a
// different order would give slightly different motion.
std::vector<b2Body*> BuildRaw(b2World& world) {
    b2BodyDef groundDef;
    world.CreateBody(&groundDef);  // our world's fixed end for joints, made first
    b2BodyDef terrainDef;
    b2Body* terrain = world.CreateBody(&terrainDef);
    std::vector<b2Vec2> points;
    for (engine::Vector2 p : TerrainPoints()) points.push_back({p.x, p.y});
    for (int pass = 0; pass < 2; ++pass) {  // one chain each way: solid from both sides
        const size_t n = points.size();
        b2ChainShape chain;
        // A chain collides on one side only, hence the second pass over reversed points. The last
        // two arguments are neighbours beyond the ends, found by extending the end segments
        // straight: x = -50 and -49 give -51. They keep a body from catching on the chain's ends.
        chain.CreateChain(points.data(), static_cast<int32>(n), 2.0f * points[0] - points[1], 2.0f * points[n - 1] - points[n - 2]);
        b2FixtureDef fixture;
        fixture.shape = &chain;
        fixture.friction = 0.4f;
        terrain->CreateFixture(&fixture);
        std::reverse(points.begin(), points.end());
    }
    for (float side : {-1.0f, 1.0f}) RawStaticBox(world, {side * kWallX, 5.0f}, 0.5f, 10.0f);

    std::vector<b2Body*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        const engine::Vector2 at = BodyPosition(i);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {at.x, at.y};
        // Has to equal the damping our component gives its bodies, or the height sums part.
        def.angularDamping = 0.05f;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f;
        fixture.friction = 0.4f;
        // Both shapes are declared outside the branch because the fixture definition only points
        // at one, and it must still exist when the fixture is created.
        b2PolygonShape box;
        b2CircleShape circle;
        if (i % 2 == 0) {
            const b2Vec2 corners[4] = {{-kHalfBox, -kHalfBox}, {kHalfBox, -kHalfBox}, {kHalfBox, kHalfBox}, {-kHalfBox, kHalfBox}};
            box.Set(corners, 4);
            fixture.shape = &box;
        } else {
            circle.m_radius = kRadius;
            fixture.shape = &circle;
        }
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    return bodies;
}

void StepRaw(b2World& world, std::vector<b2Body*>& bodies, long step) {
    for (int k = 0; k < kKicksPerStep; ++k) {
        const int i = static_cast<int>((step * kKicksPerStep + k) % kBodies);
        const engine::Vector2 kick = Kick(i);
        // The last argument wakes the body. Without it Box2D ignores the impulse on a sleeping
        // body, and the resting part of the pile would never be stirred.
        bodies[static_cast<size_t>(i)]->ApplyLinearImpulseToCenter({kick.x, kick.y}, true);
    }
    // 8 velocity and 3 position iterations. These set both cost and result, so they have to be the
    // same as in our world's step.
    world.Step(kStep, 8, 3);
}

void PhysicsStepRaw(benchmark::State& state) {
    b2World world({0.0f, -9.81f});
    std::vector<b2Body*> bodies = BuildRaw(world);
    long step = 0;
    for (; step < kWarmUpSteps; ++step) StepRaw(world, bodies, step);
    for (auto _ : state) StepRaw(world, bodies, step++);
    double heights = 0.0;
    for (const b2Body* body : bodies) heights += body->GetPosition().y;
    state.counters["sumY"] = heights;
}

// --- 500 triggers, each with a resting body inside ------------------------------------------------

void PhysicsContactsTriggers500(benchmark::State& state) {
    auto runtime = MakeRuntime();
    engine::PhysicsWorld world;
    constexpr int kZones = 500;
    // Centred at -0.5 and 1 high, so its top is at y = 0. It is 760 wide, which covers the zones
    // from -375 to 373.5 with some room at each end.
    Make("Floor", {0, -0.5f})->AddComponent<engine::BoxCollider2D>()->SetSize({kZones * 1.5f + 10, 1.0f});
    std::vector<ContactCounter*> counters;
    for (int i = 0; i < kZones; ++i) {
        const float x = -kZones * 0.75f + 1.5f * static_cast<float>(i);
        engine::GameObject* zone = Make("Zone", {x, 0.6f});
        auto* trigger = zone->AddComponent<engine::BoxCollider2D>();
        trigger->SetIsTrigger(true);
        counters.push_back(zone->AddComponent<ContactCounter>());
        // The radius equals the height of the centre, so the body starts resting on the floor and
        // stays inside its zone.
        engine::GameObject* body = Make("Body", {x, 0.3f});
        body->AddComponent<engine::Rigidbody2D>();
        body->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
        counters.push_back(body->AddComponent<ContactCounter>());
    }
    // One simulated second for contacts to form and settle before timing.
    for (int i = 0; i < 50; ++i) world.PhysicsStep(kStep);
    for (auto _ : state) world.PhysicsStep(kStep);
    long stays = 0;
    for (const ContactCounter* c : counters) stays += c->triggerStays;
    state.counters["touching"] = world.touchingPairCount();
    state.counters["triggerStays"] = static_cast<double>(stays);
}

}  // namespace

// A fixed number of steps, so that both measure the same stretch of the same simulation.
constexpr int kMeasuredSteps = 100;
BENCHMARK(PhysicsStepOurs)->Name("PhysicsStep/Ours")->Unit(benchmark::kMillisecond)->Iterations(kMeasuredSteps);
BENCHMARK(PhysicsStepRaw)->Name("PhysicsStep/RawBox2D")->Unit(benchmark::kMillisecond)->Iterations(kMeasuredSteps);
// The library picks the number of steps here, so the trigger stay total grows with it and can't be
// compared directly between runs.
BENCHMARK(PhysicsContactsTriggers500)->Name("PhysicsContacts/Triggers500")->Unit(benchmark::kMicrosecond);
