#pragma once

// Internal to engine/physics: the one place where Box2D calls back into the engine.

#include <array>
#include <cstdint>

#include <box2d/box2d.h>

namespace engine {

class Collider2D;
class ContactDispatcher;

// Layer filtering, contact reports and joint clean-up for one b2World. Nothing here creates or
// destroys Box2D objects: Box2D forbids it inside its callbacks.
class PhysicsCallbacks final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    explicit PhysicsCallbacks(ContactDispatcher& contacts) : _contacts(contacts) {}

    // Row i, bit j: layers i and j collide (a copy of the project's matrix).
    std::array<std::uint32_t, 32> collisionMask{};

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    static Collider2D* ColliderOf(b2Fixture* fixture) {
        return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
    }

private:
    ContactDispatcher& _contacts;
};

}  // namespace engine
