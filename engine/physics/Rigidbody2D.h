#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
enum class RigidbodyInterpolation2D { None = 0, Interpolate = 1 };

// A simulated body. Its colliders are the ones on its object and on children that have no
// Rigidbody2D of their own. Disabled, it leaves the simulation with its colliders.
class Rigidbody2D final : public Behaviour {
    ENGINE_TYPE(Rigidbody2D, engine::Behaviour)
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D type);
    // The mass in kg: the set mass, or (mass 0) what the colliders' densities give.
    float mass() const;
    void SetMass(float mass);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    float linearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetection() const { return _collisionDetection; }
    void SetCollisionDetection(CollisionDetectionMode2D mode);
    RigidbodyInterpolation2D interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation2D mode) { _interpolation = mode; }

    // Metres per second, world axes.
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // The body's pose (its object's transform when it is not simulated).
    Vector2 position() const;
    float rotation() const;
    // Arrives at the position over the next physics step (sweeping, pushing what it meets).
    void MovePosition(Vector2 position);
    // World coordinates. Force acts over the next physics step; Impulse changes the velocity now.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // The pose to draw between physics steps: the last two steps blended by
    // PhysicsWorld::InterpolationAlpha() when interpolating, the current pose otherwise.
    Vector2 InterpolatedPosition() const;
    float InterpolatedRotation() const;

    bool IsSleeping() const;
    void WakeUp();
    // In a physics world right now (enabled, active, a world exists).
    bool isSimulated() const { return _body != nullptr; }

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class SpringJoint2D;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ApplyMass();
    void ApplySettings();

    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    float _mass = 1.0f;
    float _gravityScale = 1.0f;
    float _linearDrag = 0.0f;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;
    CollisionDetectionMode2D _collisionDetection = CollisionDetectionMode2D::Discrete;
    RigidbodyInterpolation2D _interpolation = RigidbodyInterpolation2D::None;

    PhysicsWorld* _world = nullptr;
    b2Body* _body = nullptr;
    std::int32_t _worldIndex = -1;
    std::vector<Collider2D*> _colliders;  // attached, in attach order
    Vector2 _velocity;                     // kept while not simulated
    float _angularVelocity = 0.0f;
    Vector2 _previousPosition, _currentPosition;
    float _previousRotation = 0.0f, _currentRotation = 0.0f;
    bool _hasMoveTarget = false;
    bool _restoreVelocity = false;
    bool _snapToTarget = false;
    Vector2 _moveTarget;
    Vector2 _velocityBeforeMove;
};

}  // namespace engine
