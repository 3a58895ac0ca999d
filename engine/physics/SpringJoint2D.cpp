/*
 * Keeps the settings of a Box2D distance joint and passes each change to the PhysicsWorld that
 * holds it. A setter stores its value first and then hands this object to the world, so the world
 * finds the new value here. Distance, frequency and damping go through UpdateJointLimits, while
 * anchors and the collision flag set `_rebuild` and go through SyncJoint. While `_world` is null a
 * setter only stores.
 */
#include "engine/physics/SpringJoint2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// OnEnable gave the world a reference to this object, so the world is told before the object goes.
SpringJoint2D::~SpringJoint2D() {
    if (_world) _world->RemoveJoint(*this);
}

void SpringJoint2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddJoint(*this);
}

void SpringJoint2D::OnDisable() {
    // Destroys the Box2D joint: a disabled rope exerts nothing.
    if (_world) _world->RemoveJoint(*this);
}

void SpringJoint2D::SetConnectedBody(Rigidbody2D* body) {
    _connectedBody.Reset(body);
    if (_world) _world->SyncJoint(*this);
}

void SpringJoint2D::SetAnchor(Vector2 anchor) {
    _anchor = anchor;
    _rebuild = true;  // Box2D cannot move a joint's anchors
    if (_world) _world->SyncJoint(*this);
}

void SpringJoint2D::SetConnectedAnchor(Vector2 anchor) {
    _connectedAnchor = anchor;
    _rebuild = true;
    if (_world) _world->SyncJoint(*this);
}

void SpringJoint2D::SetDistance(float distance) {
    // std::max would let infinity and NaN through, so such a value leaves the old distance; -2 is
    // stored as 0.
    if (!std::isfinite(distance)) return;
    _distance = std::max(distance, 0.0f);
    if (_world) _world->UpdateJointLimits(*this);
}

void SpringJoint2D::SetFrequency(float hz) {
    if (!std::isfinite(hz)) return;
    _frequency = std::max(hz, 0.0f);
    if (_world) _world->UpdateJointLimits(*this);
}

void SpringJoint2D::SetDampingRatio(float ratio) {
    if (!std::isfinite(ratio)) return;
    _dampingRatio = std::max(ratio, 0.0f);
    if (_world) _world->UpdateJointLimits(*this);
}

void SpringJoint2D::SetEnableCollision(bool enable) {
    // Setting the same value again does not ask for a rebuild.
    if (enable == _enableCollision) return;
    _enableCollision = enable;
    _rebuild = true;
    if (_world) _world->SyncJoint(*this);
}

float SpringJoint2D::currentLength() const {
    // The cast is unchecked, so `_joint` must be a distance joint.
    if (_joint) return static_cast<const b2DistanceJoint*>(_joint)->GetCurrentLength();
    const Vector2 a = transform().TransformPoint(_anchor);
    const Rigidbody2D* other = _connectedBody.Get();
    const Vector2 b = other ? other->transform().TransformPoint(_connectedAnchor) : _connectedAnchor;
    return Vector2::Distance(a, b);
}

ENGINE_REGISTER(SpringJoint2D) {
    t.Field("connectedBody", &SpringJoint2D::_connectedBody)
        .Field("anchor", &SpringJoint2D::_anchor)
        .Field("connectedAnchor", &SpringJoint2D::_connectedAnchor)
        .Field("distance", &SpringJoint2D::_distance)
        .Field("frequency", &SpringJoint2D::_frequency)
        .Field("dampingRatio", &SpringJoint2D::_dampingRatio)
        .Field("enableCollision", &SpringJoint2D::_enableCollision)
        .Method("SetDistance", &SpringJoint2D::SetDistance)
        .Method("SetFrequency", &SpringJoint2D::SetFrequency)
        .Method("SetDampingRatio", &SpringJoint2D::SetDampingRatio);
}

}  // namespace engine
