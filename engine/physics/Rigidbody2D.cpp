/*
 * Keeps a body's settings in plain members and copies them to the Box2D body while one exists, so
 * they can be set before it is simulated. Enabling hands the component to the current
 * PhysicsWorld; disabling or destruction takes it out through the world it joined. Pose and
 * velocity are read from the Box2D body when there is one, and otherwise from the transform or the
 * stored values. Angles are degrees here and radians in Box2D. A change that makes Box2D recompute
 * the mass has to be followed by ApplyMass.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Negative, infinite and NaN values all become 0, so -2 gives 0.
float NonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }

// Dynamic leaves the switch for the shared return, so a value outside the enum also ends up
// dynamic.
b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

}  // namespace

ENGINE_ENUM(RigidbodyType2D, "RigidbodyType2D",
            {{"Dynamic", static_cast<int>(RigidbodyType2D::Dynamic)},
             {"Kinematic", static_cast<int>(RigidbodyType2D::Kinematic)},
             {"Static", static_cast<int>(RigidbodyType2D::Static)}});
ENGINE_ENUM(ForceMode2D, "ForceMode2D",
            {{"Force", static_cast<int>(ForceMode2D::Force)}, {"Impulse", static_cast<int>(ForceMode2D::Impulse)}});
ENGINE_ENUM(CollisionDetectionMode2D, "CollisionDetectionMode2D",
            {{"Discrete", static_cast<int>(CollisionDetectionMode2D::Discrete)},
             {"Continuous", static_cast<int>(CollisionDetectionMode2D::Continuous)}});
ENGINE_ENUM(RigidbodyInterpolation2D, "RigidbodyInterpolation2D",
            {{"None", static_cast<int>(RigidbodyInterpolation2D::None)},
             {"Interpolate", static_cast<int>(RigidbodyInterpolation2D::Interpolate)}});

// The world lists bodies by raw pointer, so one still registered has to leave before its memory
// goes.
Rigidbody2D::~Rigidbody2D() {
    if (_world) _world->RemoveBody(*this);
}

// Without a world the component stays unsimulated, and a world made later picks it up.
void Rigidbody2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody2D::OnDestroy() {
    // Colliders that waited for this (disabled) body now fall back to another one.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->ReattachBelow(gameObject());
}

// Checks the values again because they may not have come through the setters. Changing the type or
// fixed rotation makes Box2D take the mass from the shapes, and the set mass returns only with
// ApplyMass.
void Rigidbody2D::ApplySettings() {
    if (!_body) return;
    _body->SetType(ToB2(_bodyType));
    _body->SetLinearDamping(NonNegative(_linearDrag));
    _body->SetAngularDamping(NonNegative(_angularDrag));
    _body->SetGravityScale(std::isfinite(_gravityScale) ? _gravityScale : 1.0f);
    _body->SetFixedRotation(_freezeRotation);
    _body->SetBullet(_collisionDetection == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::ApplyMass() {
    if (!_body || _body->GetType() != b2_dynamicBody) return;
    _body->ResetMassData();
    if (!(_mass > 0.0f) || !std::isfinite(_mass)) return;
    // Scale what the shapes give to the set mass, keeping the centre and the inertia's shape.
    b2MassData data;
    _body->GetMassData(&data);
    const float centre2 = data.center.x * data.center.x + data.center.y * data.center.y;
    float central = data.mass > 0.0f ? (data.I - data.mass * centre2) * (_mass / data.mass) : 0.0f;
    if (!(central > 0.0f)) central = 0.0f;
    data.mass = _mass;
    data.I = central > 0.0f ? central + _mass * centre2 : 0.0f;
    // Box2D takes the inertia about the body origin and insists its central part stays positive.
    if (data.I > 0.0f && !(data.I - data.mass * centre2 > 0.0f)) data.I = 0.0f;
    _body->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    _bodyType = type;
    if (!_body) return;
    _body->SetType(ToB2(type));
    // Changing the type made Box2D recompute the mass from the shapes, so the set mass is put
    // back.
    ApplyMass();
}

// Box2D gives static and kinematic bodies no mass, so for those the setting is returned.
float Rigidbody2D::mass() const {
    if (_body && _body->GetType() == b2_dynamicBody) return _body->GetMass();
    return _mass;
}

void Rigidbody2D::SetMass(float mass) {
    _mass = NonNegative(mass);
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    _gravityScale = scale;
    if (_body) {
        _body->SetGravityScale(scale);
        // A sleeping body is not moved by gravity, so without this a new scale would show only
        // after something else woke it.
        _body->SetAwake(true);
    }
}

void Rigidbody2D::SetLinearDrag(float drag) {
    _linearDrag = NonNegative(drag);
    if (_body) _body->SetLinearDamping(_linearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _angularDrag = NonNegative(drag);
    if (_body) _body->SetAngularDamping(_angularDrag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    if (!_body) return;
    _body->SetFixedRotation(freeze);  // resets the mass from the shapes
    ApplyMass();
}

void Rigidbody2D::SetCollisionDetection(CollisionDetectionMode2D mode) {
    _collisionDetection = mode;
    // A bullet also gets continuous collision against other moving bodies, not just static ones.
    if (_body) _body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::velocity() const { return _body ? FromB2(_body->GetLinearVelocity()) : _velocity; }

// The value is stored even while simulated, but velocity() then reads the body, which collisions
// and forces keep changing.
void Rigidbody2D::SetVelocity(Vector2 velocity) {
    if (!Finite(velocity)) return;
    _velocity = velocity;
    if (_body) _body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    return _body ? _body->GetAngularVelocity() * Mathf::Rad2Deg : _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    _angularVelocity = degreesPerSecond;
    // Box2D takes radians, so 90 degrees per second is passed as about 1.571.
    if (_body) _body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
    return _body ? FromB2(_body->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
    return _body ? _body->GetAngle() * Mathf::Rad2Deg : transform().rotation();
}

// Only records the target, with or without a body; nothing moves until the world handles it. A
// later call before then replaces the target.
void Rigidbody2D::MovePosition(Vector2 position) {
    if (!Finite(position)) return;
    _moveTarget = position;
    _hasMoveTarget = true;
}

// Acts at the centre of mass, so it adds no spin, and wakes the body. Unlike a velocity, a force
// given while not simulated is dropped rather than kept.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!_body || !Finite(force)) return;
    if (mode == ForceMode2D::Impulse) _body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else _body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!_body || !std::isfinite(torque)) return;
    if (mode == ForceMode2D::Impulse) _body->ApplyAngularImpulse(torque, true);
    else _body->ApplyTorque(torque, true);
}

// Blends from the previous step to the current one, so drawing trails the simulation by up to a
// step: from x 10 to 20 at alpha 0.25 gives 12.5.
Vector2 Rigidbody2D::InterpolatedPosition() const {
    if (_interpolation != RigidbodyInterpolation2D::Interpolate || !_world) return position();
    const float t = _world->InterpolationAlpha();
    return _previousPosition + (_currentPosition - _previousPosition) * t;
}

float Rigidbody2D::InterpolatedRotation() const {
    if (_interpolation != RigidbodyInterpolation2D::Interpolate || !_world) return rotation();
    const float t = _world->InterpolationAlpha();
    // Plain number blending without wrapping at 360: from 350 to 370 at alpha 0.5 gives 360.
    return _previousRotation + (_currentRotation - _previousRotation) * t;
}

// A component without a body counts as not sleeping.
bool Rigidbody2D::IsSleeping() const { return _body && !_body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (_body) _body->SetAwake(true);
}

// Fields bind to the members, not the setters, so a value written through them skips the setters'
// checks and does not reach a live body by itself.
ENGINE_REGISTER(Rigidbody2D) {
    t.Field("bodyType", &Rigidbody2D::_bodyType)
        .Field("mass", &Rigidbody2D::_mass)
        .Field("gravityScale", &Rigidbody2D::_gravityScale)
        .Field("linearDrag", &Rigidbody2D::_linearDrag)
        .Field("angularDrag", &Rigidbody2D::_angularDrag)
        .Field("freezeRotation", &Rigidbody2D::_freezeRotation)
        .Field("collisionDetection", &Rigidbody2D::_collisionDetection)
        .Field("interpolation", &Rigidbody2D::_interpolation)
        .Method("SetGravityScale", &Rigidbody2D::SetGravityScale)
        .Method("SetMass", &Rigidbody2D::SetMass)
        .Method("WakeUp", &Rigidbody2D::WakeUp);
}

}  // namespace engine
