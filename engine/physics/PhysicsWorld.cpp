/*
 * Keeps a Box2D world in step with the engine's rigidbodies, colliders and spring joints. A step
 * reads the project settings, pushes transforms and component state into Box2D in the order
 * bodies, colliders, joints, runs the solver, writes the resulting poses back and then delivers
 * the contacts. Components hold raw pointers to their Box2D objects and an index into this world's
 * lists; removal leaves a null slot that the next step squeezes out. Collider shapes pass through
 * one shared builder, so building shapes and turning them into fixtures must follow each other
 * directly. A component whose partner is switched off stays listed without a Box2D object and is
 * tried again later.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {
namespace {

// Not an owner: the constructor points it at the new world, and the destructor clears it only if
// it still points there, so destroying an older world leaves a newer one current.
PhysicsWorld* gCurrent = nullptr;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

// Where an object stands, as Box2D wants it: position and angle in radians.
struct Pose {
    Vector2 position;
    float angle = 0.0f;
};

// Transforms turn in degrees and Box2D in radians, so a rotation of 90 becomes about 1.5708.
Pose PoseOf(const Transform& t) { return {t.position().xy(), t.rotation() * Mathf::Deg2Rad}; }

// The comparison is exact, so the smallest difference counts as a move. A NaN would differ from
// everything, itself included, which is why callers check that the pose is finite first.
bool SamePose(const b2Body& body, const Pose& pose) {
    const b2Vec2& p = body.GetPosition();
    return p.x == pose.position.x && p.y == pose.position.y && body.GetAngle() == pose.angle;
}

// The collider's object relative to its body's object (identity on the body's own object).
Pose FrameOnBody(const Collider2D& c, const Rigidbody2D* rb) {
    if (!rb || &rb->gameObject() == &c.gameObject()) return {};
    const Pose body = PoseOf(rb->transform());
    const Pose self = PoseOf(c.transform());
    const Vector2 d = self.position - body.position;
    // Turning the offset by minus the body's angle brings it into the body's own axes. With the
    // body at (1, 0) turned by 90 degrees and the collider at (1, 2), the offset (0, 2) becomes
    // (2, 0).
    const float cs = std::cos(-body.angle), sn = std::sin(-body.angle);
    return {{cs * d.x - sn * d.y, sn * d.x + cs * d.y}, self.angle - body.angle};
}

// Used for metres and radians alike. FrameOnBody works from world poses, so its result carries a
// little rounding noise as the body travels; without this slack, that noise would rebuild the
// shapes again and again.
constexpr float kFrameTolerance = 1e-4f;
constexpr float kMaxJointLength = 100000.0f;

// One buffer is reused for chain after chain to save allocations. CreateChain copies the points,
// so the buffer may be refilled as soon as it returns.
std::vector<b2Vec2>& ChainScratch() {
    static std::vector<b2Vec2> points;
    return points;
}

// Wakes every non-static body whose broad-phase box meets the query box.
class WakeQuery final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        b2Body* body = fixture->GetBody();
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        // True tells Box2D to go on with the query; false would stop it at the first fixture.
        return true;
    }
};

}  // namespace

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

PhysicsWorld::PhysicsWorld()
    : _contacts(std::make_unique<ContactDispatcher>()), _callbacks(std::make_unique<PhysicsCallbacks>(*_contacts)) {
    if (gCurrent) Log::Error("a second physics world was made while one exists; components join the newest");
    gCurrent = this;
    // Until the project says otherwise, each layer collides with each other layer, also when no
    // runtime exists to read a project from.
    _collisionMask.fill(0xFFFFFFFFu);
    _callbacks->collisionMask = _collisionMask;
    _fixedDeltaTime = Time::fixedDeltaTime();
    // Runs before the b2World exists so that the world is created with the project's gravity;
    // ReadProject checks _world for this reason.
    ReadProject();
    _world = std::make_unique<b2World>(ToB2(_gravity));
    _world->SetContactListener(_callbacks.get());
    _world->SetContactFilter(_callbacks.get());
    _world->SetDestructionListener(_callbacks.get());
    // A default body definition is static and at the origin. This body is the other end of joints
    // that have no connected body, and FindNewContactsNextStep uses it as well.
    b2BodyDef ground;
    _groundBody = _world->CreateBody(&ground);
    // Comes last because adding components needs the b2World, its listeners and the ground body.
    AdoptEnabledComponents();
}

PhysicsWorld::~PhysicsWorld() {
    // Components keep their settings and join the next world; Box2D memory goes with the b2World.
    for (Rigidbody2D* rb : _bodies) {
        if (!rb) continue;
        // The velocities go back into the component, in degrees for the spin, because AddBody
        // starts the next Box2D body from these fields.
        rb->_velocity = FromB2(rb->_body->GetLinearVelocity());
        rb->_angularVelocity = rb->_body->GetAngularVelocity() * Mathf::Rad2Deg;
        rb->_body = nullptr;
        rb->_world = nullptr;
        rb->_worldIndex = -1;
        rb->_colliders.clear();
        rb->_hasMoveTarget = false;
        rb->_restoreVelocity = false;
        rb->_snapToTarget = false;
    }
    for (Collider2D* c : _colliders) {
        if (!c) continue;
        c->_fixtures.clear();
        c->_body = nullptr;
        c->_ownStaticBody = nullptr;
        c->_attachedBody = nullptr;
        c->_world = nullptr;
        c->_worldIndex = -1;
        ++c->_generation;
    }
    for (SpringJoint2D* j : _joints) {
        if (!j) continue;
        j->_joint = nullptr;
        j->_anchorBody = nullptr;
        j->_jointBodyA = nullptr;
        j->_jointBodyB = nullptr;
        j->_world = nullptr;
        j->_worldIndex = -1;
        j->_reactionForce = {};
    }
    _contacts->Clear();
    // The listeners come off before the world is torn down, so nothing is reported about
    // components that were unlinked above.
    _world->SetContactListener(nullptr);
    _world->SetDestructionListener(nullptr);
    _world.reset();
    if (gCurrent == this) gCurrent = nullptr;
    if (Runtime::HasCurrent()) Runtime::Current().RemoveSystem(this);
}

// The count includes the static bodies made for colliders without a rigidbody and for joint
// anchors, not just those of Rigidbody2D components.
int PhysicsWorld::bodyCount() const { return _world->GetBodyCount() - 1; }  // less the ground
int PhysicsWorld::touchingPairCount() const { return _contacts->touchingPairCount(); }

// The share of a fixed step that the leftover time covers: with steps of 0.02 s and 0.005 s left
// over, 0.25. A fixed step of zero or less gives 1 and avoids the division.
float PhysicsWorld::InterpolationAlpha() const {
    const double fixed = Time::fixedDeltaTime();
    if (fixed <= 0.0) return 1.0f;
    return Mathf::Clamp01(static_cast<float>(_accumulator / fixed));
}

void PhysicsWorld::AfterUpdate(float deltaTime) {
    // The frame loop's own accumulator, replayed with the same arithmetic: it adds the scaled
    // frame time, takes one fixed step off per physics step and drops what it cannot catch up.
    const double fixed = Time::fixedDeltaTime();
    // With a fixed step of 0.02, 0.005 left over and a frame of 0.05, the sum is 0.055; two steps
    // leave 0.015. Had just one step run, 0.035 would remain, and fmod would cut it to 0.015 as
    // well.
    _accumulator += deltaTime;
    for (int i = 0; i < _stepsThisFrame; ++i) _accumulator -= fixed;
    if (fixed > 0.0 && _accumulator >= fixed) _accumulator = std::fmod(_accumulator, fixed);
    _stepsThisFrame = 0;
}

// Called by the constructor and again in each valid step, so project changes take effect while
// running. Gravity and the layer matrix are compared first, and the costlier work is done only on
// a change.
void PhysicsWorld::ReadProject() {
    if (!Runtime::HasCurrent()) return;
    const Project& project = Runtime::Current().project();
    _velocityIterations = std::max(project.velocityIterations, 1);
    _positionIterations = std::max(project.positionIterations, 1);
    // Gravity that is not finite is ignored and the last usable value stays in force.
    if (Finite(project.gravity) && !(project.gravity.x == _gravity.x && project.gravity.y == _gravity.y)) {
        _gravity = project.gravity;
        if (_world) _world->SetGravity(ToB2(_gravity));
    }
    if (project.collisionMask != _collisionMask) {
        _collisionMask = project.collisionMask;
        _callbacks->collisionMask = _collisionMask;
        // Box2D keeps the filter result for pairs it already has, so a new matrix reaches them
        // only if the fixtures are flagged for filtering again.
        for (Collider2D* c : _colliders)
            if (c) Refilter(*c);
    }
}

void PhysicsWorld::AdoptEnabledComponents() {
    if (!Runtime::HasCurrent()) return;
    Runtime& runtime = Runtime::Current();
    Scene* scenes[] = {&runtime.activeScene(), &runtime.keptScene()};
    // Bodies first, so colliders find them; joints last, so both their ends exist.
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<SpringJoint2D*> joints;
    // The three lists are filled across the roots of both scenes before anything is added, so a
    // body in one root is in the world before a collider or joint in another root looks for it.
    for (Scene* scene : scenes)
        for (const auto& root : scene->roots()) {
            root->GetComponentsInChildren(bodies);
            root->GetComponentsInChildren(colliders);
            root->GetComponentsInChildren(joints);
        }
    for (Rigidbody2D* rb : bodies)
        if (rb->isActiveAndEnabled()) AddBody(*rb);
    for (Collider2D* c : colliders)
        if (c->isActiveAndEnabled()) AddCollider(*c);
    for (SpringJoint2D* j : joints)
        if (j->isActiveAndEnabled()) AddJoint(*j);
}

// Removal leaves null slots so that the other components' indices stay valid. Here [A, null, C]
// becomes [A, C], and C's _worldIndex changes from 2 to 1. PhysicsStep calls it before its loops,
// when nothing is walking the lists.
void PhysicsWorld::Compact() {
    if (!_holes) return;
    auto squeeze = [](auto& list) {
        size_t out = 0;
        for (auto* item : list) {
            if (!item) continue;
            item->_worldIndex = static_cast<std::int32_t>(out);
            list[out++] = item;
        }
        list.resize(out);
    };
    squeeze(_bodies);
    squeeze(_colliders);
    squeeze(_joints);
    _holes = false;
}

void PhysicsWorld::FindNewContactsNextStep() {
    // Moving any body (even to where it is) tells Box2D to pair up proxies before its next step;
    // the ground body sits at the origin, so this moves nothing.
    _groundBody->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
}

// --- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    // A component that already belongs to a world is left alone, so adding it twice does no harm
    // to the lists.
    if (rb._world) return;
    rb._world = this;
    rb._worldIndex = static_cast<std::int32_t>(_bodies.size());
    _bodies.push_back(&rb);

    Pose pose = PoseOf(rb.transform());
    if (!Finite(pose.position) || !std::isfinite(pose.angle)) {
        Log::Error(rb.DebugName() + ": the object's position is not a finite number; the body starts at the origin");
        pose = {};
    }
    b2BodyDef def;
    def.type = ToB2(rb._bodyType);
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    // These are the velocities that RemoveBody or the destructor saved, so a body that was
    // switched off goes on as it was moving.
    if (Finite(rb._velocity)) def.linearVelocity = ToB2(rb._velocity);
    if (std::isfinite(rb._angularVelocity)) def.angularVelocity = rb._angularVelocity * Mathf::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb._body = _world->CreateBody(&def);
    rb.ApplySettings();
    // Previous and current pose start out equal, so the gap since the body was last in a world
    // does not look like motion.
    rb._previousPosition = rb._currentPosition = pose.position;
    rb._previousRotation = rb._currentRotation = pose.angle * Mathf::Rad2Deg;
    rb._hasMoveTarget = false;
    rb._restoreVelocity = false;
    rb._snapToTarget = false;

    // Colliders already in the world below it move onto it.
    _scratchColliders.clear();
    rb.gameObject().GetComponentsInChildren(_scratchColliders);
    // Takes over colliders that were on a static body of their own, on another rigidbody or
    // waiting without a body. Those for which FindRigidbody names a different body stay where they
    // are.
    for (Collider2D* c : _scratchColliders)
        if (c->_world == this && c->_attachedBody != &rb && c->FindRigidbody() == &rb) {
            Detach(*c);
            Attach(*c);
        }
    // Attach has applied the mass for each collider it moved; this call covers a body that
    // received none.
    rb.ApplyMass();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    if (rb._world != this) return;
    // Must be read before DestroyBody, after which the Box2D body is gone.
    rb._velocity = FromB2(rb._body->GetLinearVelocity());
    rb._angularVelocity = rb._body->GetAngularVelocity() * Mathf::Rad2Deg;
    std::vector<Collider2D*> attached;
    // Swapping the list out leaves a stable copy to walk, which is needed a second time below to
    // attach the colliders elsewhere.
    attached.swap(rb._colliders);
    for (Collider2D* c : attached) {
        c->_attachedBody = nullptr;  // the body is going: no mass to update on it
        Detach(*c);
    }
    _world->DestroyBody(rb._body);  // takes its joints along (they come back when it does)
    rb._body = nullptr;
    // Cleared before the colliders are attached again: Attach recognises a switched-off body by
    // its _world not being this world, and then leaves the collider waiting.
    rb._world = nullptr;
    _bodies[static_cast<size_t>(rb._worldIndex)] = nullptr;
    rb._worldIndex = -1;
    _holes = true;
    // A destroyed body hands its colliders to the next body up (or a static one); a disabled
    // one keeps them out of the world until it comes back.
    for (Collider2D* c : attached)
        if (c->_world == this && c->gameObject().activeInHierarchy()) Attach(*c);
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb, float dt) {
    b2Body* body = rb._body;
    Transform& t = rb.transform();
    // The flag is not cleared here, because colliders and joints on the same transform still have
    // to see it. The transform is noted in _watched, and PhysicsStep clears the flags after all
    // three passes.
    if (t.hasChanged) {
        _watched.push_back(&t);
        const Pose pose = PoseOf(t);
        if (Finite(pose.position) && std::isfinite(pose.angle) && !SamePose(*body, pose)) {
            // Moved by code: a teleport that keeps the velocity.
            body->SetTransform(ToB2(pose.position), pose.angle);
            body->SetAwake(true);
            // Setting both poses keeps a teleport from being taken for a fast move from the old
            // place to the new one.
            rb._previousPosition = rb._currentPosition = pose.position;
            rb._previousRotation = rb._currentRotation = t.rotation();
        }
    }
    if (rb._hasMoveTarget) {
        rb._hasMoveTarget = false;
        // A static body cannot carry a velocity, so it is placed on the target directly.
        if (body->GetType() == b2_staticBody) {
            body->SetTransform(ToB2(rb._moveTarget), body->GetAngle());
        } else {
            // The body's own velocity is put aside for WriteBack to restore. If a restore is still
            // pending, the saved value is kept, as the current velocity would then be that of the
            // move.
            if (!rb._restoreVelocity) rb._velocityBeforeMove = FromB2(body->GetLinearVelocity());
            rb._restoreVelocity = true;
            // The velocity that covers the distance in one step: 0.1 m in 0.02 s needs 5 m/s.
            // Going through the solver lets a dynamic body be stopped by what it hits. The
            // position is read after any teleport above.
            body->SetLinearVelocity(ToB2((rb._moveTarget - FromB2(body->GetPosition())) / dt));
            body->SetAwake(true);
            // Nothing stops a kinematic body, but Box2D caps a step's travel at 2 m: land it exactly.
            rb._snapToTarget = body->GetType() == b2_kinematicBody;
        }
    }
}

void PhysicsWorld::WriteBack(Rigidbody2D& rb) {
    b2Body* body = rb._body;
    if (rb._restoreVelocity) {
        body->SetLinearVelocity(ToB2(rb._velocityBeforeMove));
        rb._restoreVelocity = false;
        // The snap has to come before the position is read below, or the transform would receive
        // the capped position instead of the target.
        if (rb._snapToTarget) body->SetTransform(ToB2(rb._moveTarget), body->GetAngle());
        rb._snapToTarget = false;
    }
    const Vector2 position = FromB2(body->GetPosition());
    const float rotation = body->GetAngle() * Mathf::Rad2Deg;
    // Shifted even when the body did not move, so that after a resting step previous and current
    // are equal.
    rb._previousPosition = rb._currentPosition;
    rb._previousRotation = rb._currentRotation;
    // Bodies that did not move (asleep, static, resting exactly) leave their transform alone.
    if (position.x == rb._currentPosition.x && position.y == rb._currentPosition.y && rotation == rb._currentRotation)
        return;
    rb._currentPosition = position;
    rb._currentRotation = rotation;
    rb.transform().SetWorldFromSimulation(position, rotation);
}

// --- colliders ----------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& c) {
    if (c._world) return;
    c._world = this;
    c._worldIndex = static_cast<std::int32_t>(_colliders.size());
    _colliders.push_back(&c);
    // Registered before any fixture exists, so the dispatcher knows the collider before Box2D can
    // report a contact for it.
    _contacts->Register(c);
    Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    if (c._world != this) return;
    // Destroying fixtures makes Box2D call EndContact, so this must run while the collider is
    // still registered.
    Detach(c);
    _contacts->Unregister(c);
    _colliders[static_cast<size_t>(c._worldIndex)] = nullptr;
    c._worldIndex = -1;
    c._world = nullptr;
    _holes = true;
}

void PhysicsWorld::Attach(Collider2D& c) {
    Rigidbody2D* rb = c.FindRigidbody();
    // ShouldCollide reads this copy rather than the object, so it has to be up to date before the
    // fixtures are made.
    c._layer = c.gameObject().layer();
    if (rb) {
        // The collider keeps its place in the list with a null _body, which marks it as waiting.
        // AddBody, ReattachBelow and SyncCollider can attach it later.
        if (rb->_world != this) return;  // its body is switched off: wait for it
        c._attachedBody = rb;
        c._body = rb->_body;
    } else {
        Pose pose = PoseOf(c.transform());
        if (!Finite(pose.position) || !std::isfinite(pose.angle)) {
            Log::Error(c.DebugName() + ": the object's position is not a finite number; the collider starts at the origin");
            pose = {};
        }
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(pose.position);
        def.angle = pose.angle;
        // A collider without a rigidbody gets a static body to itself, placed at its object;
        // Detach destroys that body again.
        c._ownStaticBody = _world->CreateBody(&def);
        c._body = c._ownStaticBody;
    }
    BuildShapes(c, rb);
    CreateFixtures(c);
    // Counts up on attach and on detach, but not when UpdateShapesInPlace reshapes the existing
    // fixtures.
    ++c._generation;
    if (rb) {
        rb->_colliders.push_back(&c);
        // The mass is applied only now because it must take the new fixtures into account.
        rb->ApplyMass();
    }
}

void PhysicsWorld::ReattachBelow(GameObject& root) {
    _scratchColliders.clear();
    root.GetComponentsInChildren(_scratchColliders);
    // A null _body picks out the waiting colliders; attached ones are not touched.
    for (Collider2D* c : _scratchColliders)
        if (c->_world == this && !c->_body) Attach(*c);
}

void PhysicsWorld::Detach(Collider2D& c) {
    // Slots may be null, since SayGoodbye clears the entry of a fixture that Box2D destroyed
    // itself.
    if (c._body)
        for (b2Fixture* f : c._fixtures)
            if (f) c._body->DestroyFixture(f);  // ends its contacts (EndContact) at once
    c._fixtures.clear();
    if (c._ownStaticBody) {
        WakeAround(c._ownStaticBody);  // what rested on it should fall
        _world->DestroyBody(c._ownStaticBody);
        c._ownStaticBody = nullptr;
    }
    // RemoveBody clears _attachedBody beforehand and so skips this block, which would otherwise
    // work out a mass for a body about to be destroyed.
    if (Rigidbody2D* rb = c._attachedBody) {
        std::erase(rb->_colliders, &c);
        if (rb->_body) {
            rb->ApplyMass();
            rb->_body->SetAwake(true);
        }
    }
    c._attachedBody = nullptr;
    c._body = nullptr;
    ++c._generation;
}

// Fills the shared _shapes with the collider's shapes in its body's coordinates. The next call
// overwrites them, so CreateFixtures or UpdateShapesInPlace must come before another collider is
// built.
bool PhysicsWorld::BuildShapes(Collider2D& c, Rigidbody2D* rb) {
    const Vector2 scale = c.transform().lossyScale();
    const Pose frame = FrameOnBody(c, rb);
    // The scale and frame are remembered so that SyncCollider can tell later whether the fixtures
    // still fit.
    c._builtScale = scale;
    c._builtFramePosition = frame.position;
    c._builtFrameAngle = frame.angle;
    _shapes.Begin(scale, frame.position, frame.angle);
    c.BuildShapes(_shapes);
    if (!_shapes.error().empty()) {
        Log::Error(c.DebugName() + ": " + _shapes.error());
        return false;
    }
    return true;
}

void PhysicsWorld::CreateFixtures(Collider2D& c) {
    b2FixtureDef def;
    // Box2D gets no negative or non-finite material values: -1 and NaN both become 0.
    def.density = std::isfinite(c._density) ? std::max(c._density, 0.0f) : 0.0f;
    def.friction = std::isfinite(c._friction) ? std::max(c._friction, 0.0f) : 0.0f;
    def.restitution = std::isfinite(c._bounciness) ? std::max(c._bounciness, 0.0f) : 0.0f;
    def.isSensor = c._isTrigger;
    // ColliderOf reads this pointer back in the contact and filter callbacks.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    const auto& chain = _shapes.chainPoints();
    for (const ShapeBuilder::Shape& s : _shapes.shapes()) {
        switch (s.kind) {
            case ShapeBuilder::Kind::Polygon: {
                b2Vec2 v[ShapeBuilder::kMaxPolygonVertices];
                for (int i = 0; i < s.count; ++i) v[i] = ToB2(s.points[static_cast<size_t>(i)]);
                // CreateFixture clones the shape it is given, so shapes on the stack are enough
                // here and in the other cases.
                b2PolygonShape polygon;
                polygon.Set(v, s.count);
                def.shape = &polygon;
                c._fixtures.push_back(c._body->CreateFixture(&def));
                break;
            }
            case ShapeBuilder::Kind::Circle: {
                b2CircleShape circle;
                circle.m_p = ToB2(s.center);
                circle.m_radius = s.radius;
                def.shape = &circle;
                c._fixtures.push_back(c._body->CreateFixture(&def));
                break;
            }
            case ShapeBuilder::Kind::Chain: {
                // Box2D chains collide from one side only; one chain each way makes the edge solid
                // from both while keeping the smooth passage over inner corners.
                std::vector<b2Vec2>& v = ChainScratch();
                for (int pass = 0; pass < 2; ++pass) {
                    v.clear();
                    for (int i = 0; i < s.chainCount; ++i) {
                        // The second pass walks the points backwards: for three points the order
                        // is 0, 1, 2 and then 2, 1, 0.
                        const int k = pass == 0 ? i : s.chainCount - 1 - i;
                        v.push_back(ToB2(chain[static_cast<size_t>(s.chainBegin + k)]));
                    }
                    const size_t n = v.size();
                    // The neighbours beyond both ends continue the end edges in a straight line:
                    // points (0, 0), (1, 0), (2, 0) give (-1, 0) and (3, 0). This needs a chain of
                    // at least two points.
                    const b2Vec2 before = 2.0f * v[0] - v[1];
                    const b2Vec2 after = 2.0f * v[n - 1] - v[n - 2];
                    b2ChainShape shape;
                    shape.CreateChain(v.data(), static_cast<int32>(n), before, after);
                    def.shape = &shape;
                    c._fixtures.push_back(c._body->CreateFixture(&def));
                }
                break;
            }
        }
    }
}

// Reshapes the fixtures from _shapes without destroying them. All checks run in the first loop,
// before anything is written, so a false result leaves the fixtures as they were and the caller
// can rebuild them.
bool PhysicsWorld::UpdateShapesInPlace(Collider2D& c) {
    const auto& shapes = _shapes.shapes();
    if (shapes.size() != c._fixtures.size()) return false;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const b2Fixture* f = c._fixtures[i];
        if (!f) return false;
        const b2Shape::Type type = f->GetType();
        // A chain makes two fixtures, so shapes and fixtures would no longer pair up by index.
        if (shapes[i].kind == ShapeBuilder::Kind::Chain) return false;
        if ((shapes[i].kind == ShapeBuilder::Kind::Polygon) != (type == b2Shape::e_polygon)) return false;
        if ((shapes[i].kind == ShapeBuilder::Kind::Circle) != (type == b2Shape::e_circle)) return false;
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        const ShapeBuilder::Shape& s = shapes[i];
        b2Shape* shape = c._fixtures[i]->GetShape();
        if (s.kind == ShapeBuilder::Kind::Polygon) {
            b2Vec2 v[ShapeBuilder::kMaxPolygonVertices];
            for (int k = 0; k < s.count; ++k) v[k] = ToB2(s.points[static_cast<size_t>(k)]);
            static_cast<b2PolygonShape*>(shape)->Set(v, s.count);
        } else {
            auto* circle = static_cast<b2CircleShape*>(shape);
            circle->m_p = ToB2(s.center);
            circle->m_radius = s.radius;
        }
    }
    // Same fixtures, so the contacts they have carry on; re-placing the body refreshes their
    // broad-phase boxes.
    b2Body* body = c._body;
    body->SetTransform(body->GetPosition(), body->GetAngle());
    // A static body cannot be woken, so the bodies near it are woken to react to the new shape.
    if (body->GetType() == b2_staticBody) WakeAround(body);
    else body->SetAwake(true);
    if (c._attachedBody) c._attachedBody->ApplyMass();
    return true;
}

void PhysicsWorld::ShapeChanged(Collider2D& c) {
    if (c._world != this || !c._body) return;  // waiting colliders build when they attach
    // On failure, or when the fixtures cannot be reused, the collider is detached and attached
    // again, and Attach builds the shapes anew.
    const bool ok = BuildShapes(c, c._attachedBody);
    if (ok && UpdateShapesInPlace(c)) return;
    Detach(c);
    Attach(c);
}

void PhysicsWorld::MaterialChanged(Collider2D& c) {
    if (c._world != this || !c._body) return;
    for (b2Fixture* f : c._fixtures) {
        if (!f) continue;
        f->SetDensity(std::isfinite(c._density) ? std::max(c._density, 0.0f) : 0.0f);
        f->SetFriction(std::isfinite(c._friction) ? std::max(c._friction, 0.0f) : 0.0f);
        f->SetRestitution(std::isfinite(c._bounciness) ? std::max(c._bounciness, 0.0f) : 0.0f);
    }
    // Changing a fixture's density does not change its body's mass by itself.
    if (c._attachedBody) c._attachedBody->ApplyMass();
}

// Flags the existing contacts for a new ShouldCollide check. The second call makes Box2D look for
// pairs again, so that pairs refused earlier also get another chance.
void PhysicsWorld::Refilter(Collider2D& c) {
    for (b2Fixture* f : c._fixtures)
        if (f) f->Refilter();
    FindNewContactsNextStep();
}

void PhysicsWorld::WakeAround(b2Body* body) {
    // After a move the contact list still describes the old place until the next step, so this
    // wakes what touched the body there; the box query below finds what is near it now.
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    bool any = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB child;
            f->GetShape()->ComputeAABB(&child, body->GetTransform(), i);
            // The first box replaces the zero box instead of joining it. A shape from (5, 5) to
            // (6, 6) combined with the zero box would reach back to the origin and wake everything
            // in between.
            if (any) box.Combine(child);
            else box = child;
            any = true;
        }
    if (!any) return;
    WakeQuery query;
    _world->QueryAABB(&query, box);
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
    // Compared in each step, ahead of the hasChanged test, because a layer can change without the
    // transform moving.
    const int layer = c.gameObject().layer();
    if (layer != c._layer) {
        c._layer = layer;
        Refilter(c);
    }
    Transform& t = c.transform();
    if (!t.hasChanged) return;
    _watched.push_back(&t);
    // A move may have been a re-parenting that puts it under another body (or none).
    Rigidbody2D* rb = c.FindRigidbody();
    // Without a body the collider was waiting: it can attach if it now needs no rigidbody or if
    // its rigidbody is in this world.
    if (!c._body) {
        if (!rb || rb->_world == this) Attach(c);
        return;
    }
    if (rb != c._attachedBody) {
        Detach(c);
        Attach(c);
        return;
    }
    // Moving the static body is enough here: FrameOnBody is the identity for it, so a move alone
    // does not rebuild the shapes.
    if (c._ownStaticBody) {
        const Pose pose = PoseOf(t);
        if (Finite(pose.position) && std::isfinite(pose.angle) && !SamePose(*c._ownStaticBody, pose)) {
            c._ownStaticBody->SetTransform(ToB2(pose.position), pose.angle);
            WakeAround(c._ownStaticBody);
        }
    }
    const Vector2 scale = t.lossyScale();
    // A collider that travels rigidly with its body keeps the same frame, so only movement
    // relative to the body counts as moved.
    const Pose frame = FrameOnBody(c, c._attachedBody);
    const bool rescaled = scale.x != c._builtScale.x || scale.y != c._builtScale.y;
    const bool moved = std::fabs(frame.position.x - c._builtFramePosition.x) > kFrameTolerance ||
                       std::fabs(frame.position.y - c._builtFramePosition.y) > kFrameTolerance ||
                       std::fabs(frame.angle - c._builtFrameAngle) > kFrameTolerance;
    if (rescaled || moved) ShapeChanged(c);
}

// --- joints -------------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(SpringJoint2D& j) {
    if (j._world) return;
    j._world = this;
    j._worldIndex = static_cast<std::int32_t>(_joints.size());
    _joints.push_back(&j);
    // The joint may not come about yet if an end is missing; PhysicsStep calls SyncJoint again in
    // each step.
    SyncJoint(j);
}

void PhysicsWorld::RemoveJoint(SpringJoint2D& j) {
    if (j._world != this) return;
    DestroyJoint(j);
    if (j._anchorBody) {
        _world->DestroyBody(j._anchorBody);
        j._anchorBody = nullptr;
    }
    _joints[static_cast<size_t>(j._worldIndex)] = nullptr;
    j._worldIndex = -1;
    j._world = nullptr;
    _holes = true;
}

// Can be called with no joint present; it then just resets the fields, including the last reaction
// force.
void PhysicsWorld::DestroyJoint(SpringJoint2D& j) {
    if (j._joint) _world->DestroyJoint(j._joint);
    j._joint = nullptr;
    j._jointBodyA = nullptr;
    j._jointBodyB = nullptr;
    j._reactionForce = {};
}

// Settles the two ends first: the object's own rigidbody or a static anchor body at its place, and
// the connected body or the ground. The joint is then made, remade or dropped to match, and its
// length and spring values are updated.
void PhysicsWorld::SyncJoint(SpringJoint2D& j) {
    Transform& t = j.transform();
    Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
    if (own && own->IsDestroyed()) own = nullptr;
    b2Body* a = nullptr;
    if (own) {
        if (j._anchorBody) {
            _world->DestroyBody(j._anchorBody);  // its joint goes with it
            j._anchorBody = nullptr;
        }
        // Null while the rigidbody is switched off; the joint is then dropped below and made again
        // when the body returns.
        a = own->_body;
    } else {
        const Pose pose = PoseOf(t);
        const bool usable = Finite(pose.position) && std::isfinite(pose.angle);
        if (!j._anchorBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            if (usable) {
                def.position = ToB2(pose.position);
                def.angle = pose.angle;
            }
            j._anchorBody = _world->CreateBody(&def);
        } else if (t.hasChanged && usable && !SamePose(*j._anchorBody, pose)) {
            j._anchorBody->SetTransform(ToB2(pose.position), pose.angle);
            if (j._jointBodyB) j._jointBodyB->SetAwake(true);  // a sleeping body must feel its rope move
        }
        a = j._anchorBody;
    }
    if (t.hasChanged) _watched.push_back(&t);

    Rigidbody2D* other = j._connectedBody.Get();
    if (other && other->IsDestroyed()) other = nullptr;
    // Only a joint with no connected body goes to the ground. If the connected body is switched
    // off or destroyed, this is null, so the joint is dropped instead of pinning its object to the
    // world.
    b2Body* b = j._connectedBody.Get() ? (other ? other->_body : nullptr) : _groundBody;

    if (!a || !b || a == b) {
        // Reported once per component, as this code runs in every step.
        if (a && a == b && !j._reportedSelfConnection) {
            Log::Error(j.DebugName() + ": a spring joint cannot connect a body to itself");
            j._reportedSelfConnection = true;
        }
        DestroyJoint(j);
        return;
    }
    if (!j._joint || j._jointBodyA != a || j._jointBodyB != b || j._rebuild) {
        DestroyJoint(j);
        CreateJoint(j, a, b);
        j._rebuild = false;
    }
    UpdateJointLimits(j);
}

void PhysicsWorld::CreateJoint(SpringJoint2D& j, b2Body* a, b2Body* b) {
    const Vector2 ownScale = j.transform().lossyScale();
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    // Box2D bodies have no scale, so it goes into the anchor: (0.5, 0) on an object scaled by 2
    // becomes (1, 0).
    def.localAnchorA = ToB2({j._anchor.x * ownScale.x, j._anchor.y * ownScale.y});
    if (Rigidbody2D* other = j._connectedBody.Get()) {
        const Vector2 s = other->transform().lossyScale();
        def.localAnchorB = ToB2({j._connectedAnchor.x * s.x, j._connectedAnchor.y * s.y});
    } else {
        def.localAnchorB = ToB2(j._connectedAnchor);  // the ground body sits at the origin
    }
    if (!Finite(FromB2(def.localAnchorA)) || !Finite(FromB2(def.localAnchorB))) {
        Log::Error(j.DebugName() + ": an anchor is not a finite number");
        return;
    }
    // The same rule as in UpdateJointLimits, so that the length is not set a second time right
    // after creation.
    def.length = std::isfinite(j._distance) ? std::clamp(j._distance, b2_linearSlop, kMaxJointLength) : 1.0f;
    // The limits start wide open; SyncJoint calls UpdateJointLimits directly afterwards to set the
    // real ones.
    def.minLength = 0.0f;
    def.maxLength = FLT_MAX;
    def.collideConnected = j._enableCollision;
    // SayGoodbye finds the spring through this pointer when Box2D destroys the joint along with a
    // body.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    j._joint = _world->CreateJoint(&def);
    j._jointBodyA = a;
    j._jointBodyB = b;
    a->SetAwake(true);
    b->SetAwake(true);
}

void PhysicsWorld::UpdateJointLimits(SpringJoint2D& j) {
    if (!j._joint) return;
    auto* joint = static_cast<b2DistanceJoint*>(j._joint);
    const float length = std::isfinite(j._distance) ? std::clamp(j._distance, b2_linearSlop, kMaxJointLength) : 1.0f;
    // Written as a negation so that NaN and infinity, as well as zero and negative frequencies,
    // give a rod.
    const bool rod = !(std::isfinite(j._frequency) && j._frequency > 0.0f);
    float stiffness = 0.0f, damping = 0.0f;
    if (!rod) {
        const float ratio = std::isfinite(j._dampingRatio) ? std::max(j._dampingRatio, 0.0f) : 0.0f;
        // Recomputed each step: it depends on the masses, which may change.
        b2LinearStiffness(stiffness, damping, j._frequency, ratio, joint->GetBodyA(), joint->GetBodyB());
    }
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
    // Set only on a change; otherwise the joint would wake both bodies in each step and they could
    // not fall asleep.
    if (joint->GetLength() != length) {
        joint->SetLength(length);
        joint->GetBodyA()->SetAwake(true);
        joint->GetBodyB()->SetAwake(true);
    }
    // A spring pulls and pushes towards its length but has no hard limits; a rod (frequency 0)
    // holds the length exactly, as both limits.
    const float wantMin = rod ? length : b2_linearSlop;
    const float wantMax = rod ? length : FLT_MAX;
    if (joint->GetMinLength() != wantMin || joint->GetMaxLength() != wantMax) {
        // Box2D clamps each limit against the other, so the order matters. A rod going from 2 to 5
        // must raise its maximum first, or the minimum would be held at 2; going from 5 to 2, the
        // minimum must drop first.
        if (wantMin > joint->GetMaxLength()) {
            joint->SetMaxLength(wantMax);
            joint->SetMinLength(wantMin);
        } else {
            joint->SetMinLength(wantMin);
            joint->SetMaxLength(wantMax);
        }
    }
}

// --- the step -----------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float fixedDeltaTime) {
    // Counted before the check below, so AfterUpdate takes the step's time off the accumulator
    // even if the step is refused.
    ++_stepsThisFrame;
    // The negated comparison also turns away NaN.
    if (!(fixedDeltaTime > 0.0f) || !std::isfinite(fixedDeltaTime)) return;
    ++_steps;
    _fixedDeltaTime = fixedDeltaTime;
    ReadProject();
    Compact();

    _watched.clear();
    // Bodies come first so that colliders and joints work with their new poses, and joints last
    // because they need both ends.
    for (Rigidbody2D* rb : _bodies)
        if (rb) SyncBody(*rb, fixedDeltaTime);
    for (Collider2D* c : _colliders)
        if (c) SyncCollider(*c);
    for (SpringJoint2D* j : _joints)
        if (j) SyncJoint(*j);
    // Cleared only after the three passes, as several components may share one transform.
    for (Transform* t : _watched) t->hasChanged = false;
    _watched.clear();

    // Must precede Step, which calls BeginContact and EndContact while it runs.
    _contacts->BeginStep(_steps);
    _world->Step(fixedDeltaTime, _velocityIterations, _positionIterations);

    for (Rigidbody2D* rb : _bodies)
        if (rb) WriteBack(*rb);
    // Box2D stores impulses; multiplying by the inverse of the step time turns them into forces.
    const float inverseStep = 1.0f / fixedDeltaTime;
    for (SpringJoint2D* j : _joints)
        if (j) j->_reactionForce = j->_joint ? FromB2(j->_joint->GetReactionForce(inverseStep)) : Vector2{};
    // Comes after the write-back, so the transforms already show the result of this step, and
    // outside Step, during which Box2D forbids creating or destroying its objects.
    _contacts->Deliver(_steps);
}

}  // namespace engine
