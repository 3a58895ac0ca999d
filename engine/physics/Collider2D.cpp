/*
 * Joins the current PhysicsWorld when enabled, leaves it when disabled or destroyed, and passes
 * property changes on to it. Setters store the new value before telling the world, and only store
 * it while _world is null.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collider2D::~Collider2D() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddCollider(*this);
}

void Collider2D::OnDisable() {
    // Leaves the world at once: its contacts end here and no more stays are sent.
    if (_world) _world->RemoveCollider(*this);
}

// Searches from this object up through its parents, so the nearest Rigidbody2D that is not
// destroyed wins.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const GameObject* go = &gameObject(); go; go = go->Parent())
        if (Rigidbody2D* rb = go->GetComponent<Rigidbody2D>(); rb && !rb->IsDestroyed()) return rb;
    return nullptr;
}

// Until a body is attached, the answer comes from a fresh search of the parents.
Rigidbody2D* Collider2D::attachedRigidbody() const { return _attachedBody ? _attachedBody : FindRigidbody(); }

void Collider2D::SetIsTrigger(bool trigger) {
    // Setting the same value again must not rebuild the fixtures, as that would restart the
    // contacts.
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    // New fixtures: what it touches starts again as the other kind of contact.
    if (_world && _body) {
        _world->Detach(*this);
        _world->Attach(*this);
    }
}

void Collider2D::SetOffset(Vector2 offset) {
    _offset = offset;
    ShapeChanged();
}

void Collider2D::SetDensity(float density) {
    _density = density;
    if (_world) _world->MaterialChanged(*this);
}

void Collider2D::SetFriction(float friction) {
    _friction = friction;
    if (_world) _world->MaterialChanged(*this);
}

void Collider2D::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    if (_world) _world->MaterialChanged(*this);
}

void Collider2D::ShapeChanged() {
    if (_world) _world->ShapeChanged(*this);
}

Bounds2D Collider2D::bounds() const {
    // With nothing built yet, the result is a box of zero size at the object's position.
    if (!_body || _fixtures.empty()) {
        const Vector2 p = transform().position().xy();
        return {p, p};
    }
    // The first child box replaces the zeroed one instead of being combined with it; otherwise a
    // shape spanning 5 to 6 would report 0 to 6.
    bool any = false;
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    for (const b2Fixture* f : _fixtures) {
        if (!f) continue;
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB child;
            // The body's transform puts each child box in world space before they are merged.
            f->GetShape()->ComputeAABB(&child, _body->GetTransform(), i);
            if (any) box.Combine(child);
            else box = child;
            any = true;
        }
    }
    if (!any) {
        const Vector2 p = transform().position().xy();
        return {p, p};
    }
    return {{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
}

// Tests the built fixtures, so a collider without them contains no point.
bool Collider2D::OverlapPoint(Vector2 point) const {
    for (const b2Fixture* f : _fixtures)
        if (f && f->TestPoint({point.x, point.y})) return true;
    return false;
}

ENGINE_REGISTER(Collider2D) {
    t.Field("isTrigger", &Collider2D::_isTrigger)
        .Field("offset", &Collider2D::_offset)
        .Field("density", &Collider2D::_density)
        .Field("friction", &Collider2D::_friction)
        .Field("bounciness", &Collider2D::_bounciness)
        .Method("SetIsTrigger", &Collider2D::SetIsTrigger);
}

}  // namespace engine
