#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/physics/ShapeBuilder.h"

class b2Body;
class b2World;

namespace engine {

class Collider2D;
class ContactDispatcher;
class GameObject;
class PhysicsCallbacks;
class Rigidbody2D;
class SpringJoint2D;
class Transform;

// The 2D physics of the running game: owns the Box2D world and steps it once per fixed step.
// The app (or a test) makes one and adds it to the runtime:
//     engine::PhysicsWorld physics;
//     runtime.AddSystem(&physics);
// Gravity, iterations and the layer collision matrix come from the project and are read again
// on every step. Physics components that are already enabled join it when it is made.
class PhysicsWorld final : public RuntimeSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world components join; null when none exists.
    static PhysicsWorld* Current();

    /// One physics step: moved transforms into bodies, layer changes, the Box2D step, bodies
    /// back into transforms, then contact begins and stays.
    void PhysicsStep(float fixedDeltaTime) override;
    /// Tracks the time since the last physics step, for interpolation.
    void AfterUpdate(float deltaTime) override;

    // How far the frame is between the previous physics step and the next, 0..1: the time the
    // frame loop has accumulated since the last step over the fixed step.
    float InterpolationAlpha() const;
    Vector2 gravity() const { return _gravity; }
    std::int64_t stepCount() const { return _steps; }
    // Box2D bodies in the world (bodies, static collider bodies, fixed joint ends).
    int bodyCount() const;
    // Collider pairs touching now.
    int touchingPairCount() const;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class SpringJoint2D;
    friend class Physics2D;

    void ReadProject();
    void AdoptEnabledComponents();

    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void AddJoint(SpringJoint2D& j);
    void RemoveJoint(SpringJoint2D& j);

    void Attach(Collider2D& c);
    void ReattachBelow(GameObject& root);
    void Detach(Collider2D& c);
    void ShapeChanged(Collider2D& c);
    void MaterialChanged(Collider2D& c);
    bool BuildShapes(Collider2D& c, Rigidbody2D* rb);
    bool UpdateShapesInPlace(Collider2D& c);
    void CreateFixtures(Collider2D& c);
    void Refilter(Collider2D& c);
    void WakeAround(b2Body* body);

    void SyncBody(Rigidbody2D& rb, float dt);
    void SyncCollider(Collider2D& c);
    void SyncJoint(SpringJoint2D& j);
    void DestroyJoint(SpringJoint2D& j);
    void CreateJoint(SpringJoint2D& j, b2Body* a, b2Body* b);
    void UpdateJointLimits(SpringJoint2D& j);
    void WriteBack(Rigidbody2D& rb);
    void Compact();
    // Box2D looks for new contacts at the start of the next step (not only after solving).
    void FindNewContactsNextStep();

    std::unique_ptr<ContactDispatcher> _contacts;
    std::unique_ptr<PhysicsCallbacks> _callbacks;
    std::unique_ptr<b2World> _world;
    b2Body* _groundBody = nullptr;  // the fixed end of joints without a connected body

    // Registration order; slots of removed components are null until the next compaction.
    std::vector<Rigidbody2D*> _bodies;
    std::vector<Collider2D*> _colliders;
    std::vector<SpringJoint2D*> _joints;
    bool _holes = false;

    std::array<std::uint32_t, 32> _collisionMask{};
    Vector2 _gravity{0.0f, -9.81f};
    int _velocityIterations = 8;
    int _positionIterations = 3;

    std::int64_t _steps = 0;
    int _stepsThisFrame = 0;
    double _accumulator = 0.0;
    float _fixedDeltaTime = 0.02f;

    ShapeBuilder _shapes;
    std::vector<Collider2D*> _scratchColliders;
    std::vector<Transform*> _watched;
};

}  // namespace engine
