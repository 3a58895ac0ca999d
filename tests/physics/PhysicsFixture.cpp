/*
 * Builds the project settings the physics tests share and implements the log that records and
 * counts contact hooks.
 */
#include "PhysicsFixture.h"

#include "engine/core/GameObject.h"

namespace test {

engine::Project PhysicsProject() {
    engine::Project p = engine::Project::Default();
    p.layers[kPlayer] = "Player";
    p.layers[kThing] = "Thing";
    p.layers[kGround] = "Ground";
    return p;
}

int ContactLog::Count(std::string_view hook) const {
    int n = 0;
    for (const auto& e : entries) n += e.hook == hook;
    return n;
}

int ContactLog::Count(std::string_view hook, std::string_view other) const {
    int n = 0;
    for (const auto& e : entries) n += e.hook == hook && e.other == other;
    return n;
}

void ContactLog::Note(const char* hook, engine::Collider2D& other) {
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    // Stored before onContact runs, so the callback already finds its own contact in the log; the
    // step is -1 when no world is current.
    entries.push_back({hook, other.gameObject().name(), world ? world->stepCount() : -1});
    if (onContact) onContact(*this, hook, other);
}

ENGINE_REGISTER(ContactLog) {}

}  // namespace test
