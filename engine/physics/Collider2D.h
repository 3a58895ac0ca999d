#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Bounds2D.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
class ShapeBuilder;

// The base of every 2D collider. Sizes and offsets are in the object's local units and are
// multiplied by its lossy scale. A collider with no Rigidbody2D on its object or a parent
// sits on a static body that follows its object's transform.
class Collider2D : public Behaviour {
    ENGINE_TYPE(Collider2D, engine::Behaviour)
public:
    ~Collider2D() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    // kg per square metre; gives the body its mass when the Rigidbody2D's mass is 0.
    float density() const { return _density; }
    void SetDensity(float density);
    float friction() const { return _friction; }
    void SetFriction(float friction);
    float bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    // The Rigidbody2D on this object or the nearest parent, or null.
    Rigidbody2D* attachedRigidbody() const;
    // World box around the collider's shapes; empty (at the object) when it is not in the world.
    Bounds2D bounds() const;
    // In a physics world with its shapes right now.
    bool isSimulated() const { return _body != nullptr; }
    bool OverlapPoint(Vector2 point) const;

protected:
    // Writes this collider's shapes, in local units before scale; the builder maps them onto the body.
    virtual void BuildShapes(ShapeBuilder& shapes) const = 0;
    // Call after a change of shape: updates the shapes in place when their kinds stay the same.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactDispatcher;
    friend class PhysicsCallbacks;
    friend class Physics2D;

    void OnEnable() override;
    void OnDisable() override;
    Rigidbody2D* FindRigidbody() const;

    bool _isTrigger = false;
    Vector2 _offset;
    float _density = 1.0f;
    float _friction = 0.4f;
    float _bounciness = 0.0f;

    PhysicsWorld* _world = nullptr;
    std::int32_t _worldIndex = -1;
    std::uint32_t _contactId = 0;       // stable while registered; keys contact pairs
    std::uint32_t _generation = 0;      // bumped whenever its fixtures are replaced or removed
    Rigidbody2D* _attachedBody = nullptr;
    b2Body* _body = nullptr;            // the body its fixtures live on
    b2Body* _ownStaticBody = nullptr;   // when no Rigidbody2D carries it
    std::vector<b2Fixture*> _fixtures;
    int _layer = 0;                     // the layer the fixtures were last filtered with
    Vector2 _builtScale{1.0f, 1.0f};
    // The behaviours that hear its contacts (on its object and its body's object), and the
    // versions of the components they were found among, to tell when to look again.
    struct ReceiverStamp {
        std::uint64_t own = 0;
        const GameObject* bodyObject = nullptr;
        std::uint64_t body = 0;
        bool operator==(const ReceiverStamp&) const = default;
    };
    ReceiverStamp _receiverStamp;
    std::vector<Ref<Behaviour>> _receivers;
    Vector2 _builtFramePosition;
    float _builtFrameAngle = 0.0f;
};

}  // namespace engine
