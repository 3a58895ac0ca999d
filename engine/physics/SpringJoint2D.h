#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

class b2Body;
class b2Joint;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// A spring between this object and a connected body (the rope). The first end is the
// Rigidbody2D on this object, or, without one, a fixed point at this object that follows it
// when it moves. Disabled, it exerts nothing.
class SpringJoint2D final : public Behaviour {
    ENGINE_TYPE(SpringJoint2D, engine::Behaviour)
public:
    ~SpringJoint2D() override;

    // Null: the other end is fixed in the world at connectedAnchor.
    Rigidbody2D* connectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // This end, in this object's local coordinates.
    Vector2 anchor() const { return _anchor; }
    void SetAnchor(Vector2 anchor);
    // The other end, in the connected body's local coordinates (world coordinates without one).
    Vector2 connectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(Vector2 anchor);
    // Rest length in metres; never changed by the engine.
    float distance() const { return _distance; }
    void SetDistance(float distance);
    // Oscillations per second; 0 makes a rod that holds the distance exactly.
    float frequency() const { return _frequency; }
    void SetFrequency(float hz);
    float dampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float ratio);
    // Whether the two bodies still collide with each other.
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    // Force (N) the joint applied on the connected body during the last physics step.
    Vector2 reactionForce() const { return _reactionForce; }
    float reactionForceMagnitude() const { return _reactionForce.Magnitude(); }
    // The distance between the two anchors now.
    float currentLength() const;
    // A Box2D joint exists (both ends are in the world).
    bool isSimulated() const { return _joint != nullptr; }

private:
    friend class PhysicsWorld;
    friend class PhysicsCallbacks;

    void OnEnable() override;
    void OnDisable() override;

    Ref<Rigidbody2D> _connectedBody;
    Vector2 _anchor;
    Vector2 _connectedAnchor;
    float _distance = 1.0f;
    float _frequency = 1.0f;
    float _dampingRatio = 0.0f;
    bool _enableCollision = false;

    PhysicsWorld* _world = nullptr;
    std::int32_t _worldIndex = -1;
    b2Joint* _joint = nullptr;
    b2Body* _anchorBody = nullptr;  // the fixed end when this object has no Rigidbody2D
    b2Body* _jointBodyA = nullptr;
    b2Body* _jointBodyB = nullptr;
    bool _rebuild = false;          // anchors or collision flag changed
    Vector2 _reactionForce;
    bool _reportedSelfConnection = false;
};

}  // namespace engine
