#include "engine/physics/PhysicsCallbacks.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {

bool PhysicsCallbacks::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const Collider2D* ca = ColliderOf(a);
    const Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return true;
    return (collisionMask[static_cast<size_t>(ca->_layer)] >> cb->_layer) & 1u;
}

void PhysicsCallbacks::BeginContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a && b) _contacts.OnTouchBegin(*a, *b, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor());
}

void PhysicsCallbacks::EndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a && b) _contacts.OnTouchEnd(*a, *b);
}

void PhysicsCallbacks::SayGoodbye(b2Joint* joint) {
    // A body went and took the joint with it; the joint is made again when both ends are back.
    if (auto* spring = reinterpret_cast<SpringJoint2D*>(joint->GetUserData().pointer)) {
        spring->_joint = nullptr;
        spring->_jointBodyA = nullptr;
        spring->_jointBodyB = nullptr;
    }
}

void PhysicsCallbacks::SayGoodbye(b2Fixture* fixture) {
    // Colliders remove their fixtures before any body goes; this is only a safety net.
    if (Collider2D* c = ColliderOf(fixture)) {
        for (auto& f : c->_fixtures)
            if (f == fixture) f = nullptr;
    }
}

}  // namespace engine
