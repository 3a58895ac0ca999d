#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Which colliders a query may report: on a layer of the mask, and triggers only when the
// project lets queries see them.
struct QueryFilter {
    int layerMask = Physics2D::kAllLayers;
    bool hitTriggers = true;

    bool Accepts(const Collider2D* c) const {
        if (!c) return false;
        const int layer = c->gameObject().layer();
        return ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0 && (hitTriggers || !c->isTrigger());
    }
};

QueryFilter MakeFilter(int layerMask) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = Runtime::HasCurrent() ? Runtime::Current().project().queriesHitTriggers : true;
    return f;
}

class FirstContaining final : public b2QueryCallback {
public:
    FirstContaining(QueryFilter filter, Vector2 point) : _filter(filter), _point(point.x, point.y) {}
    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = PhysicsCallbacks::ColliderOf(fixture);
        if (!_filter.Accepts(c) || !fixture->TestPoint(_point)) return true;
        found = c;
        return false;
    }
    Collider2D* found = nullptr;

private:
    QueryFilter _filter;
    b2Vec2 _point;
};

// The first accepted collider whose shape overlaps `query`, a shape in world coordinates whose
// bounding box is `box`.
class FirstTouching final : public b2QueryCallback {
public:
    FirstTouching(QueryFilter filter, const b2Shape& query, const b2AABB& box)
        : _filter(filter), _query(query), _box(box) {
        _xf.SetIdentity();
    }
    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = PhysicsCallbacks::ColliderOf(fixture);
        if (!_filter.Accepts(c)) return true;
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        for (int32 i = 0; i < shape->GetChildCount(); ++i) {
            b2AABB childBox;
            shape->ComputeAABB(&childBox, xf, i);
            if (!b2TestOverlap(childBox, _box)) continue;
            if (b2TestOverlap(&_query, 0, shape, i, _xf, xf)) {
                found = c;
                return false;
            }
        }
        return true;
    }
    Collider2D* found = nullptr;

private:
    QueryFilter _filter;
    const b2Shape& _query;
    b2AABB _box;
    b2Transform _xf;
};

// A line's one walk of the broad phase: the first accepted shape that holds the start (Box2D's
// casts do not see shapes they start in), else the nearest accepted hit. It visits the proxies
// b2World::RayCast would, in the same order and with the same clipping, and a shape that holds the
// start is never clipped away, so it finds what a point query at the start followed by that cast
// finds, with no second walk and no shape test for proxies on other layers.
class LineWalk final {
public:
    LineWalk(const b2BroadPhase& broadPhase, QueryFilter filter, b2Vec2 start)
        : _broadPhase(broadPhase), _filter(filter), _start(start) {}

    // Called by b2BroadPhase::RayCast for each proxy the (clipped) line meets.
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(_broadPhase.GetUserData(proxyId));
        Collider2D* c = PhysicsCallbacks::ColliderOf(proxy->fixture);
        if (!_filter.Accepts(c)) return input.maxFraction;
        return Meet(input, *proxy->fixture, proxy->childIndex, c);
    }

    // A proxy of an accepted collider; returns what b2BroadPhase::RayCast wants back.
    float Meet(const b2RayCastInput& input, b2Fixture& fixture, int32 childIndex, Collider2D* c) {
        if (fixture.TestPoint(_start)) {
            inside = c;
            return 0.0f;  // ends the walk
        }
        // A hit at the very start would end Box2D's own cast; here the walk goes on for a shape
        // holding the start, but no later hit replaces it.
        if (_touchedAtStart) return input.maxFraction;
        b2RayCastOutput output;
        if (!fixture.RayCast(&output, input, childIndex)) return input.maxFraction;
        const float along = output.fraction;
        const b2Vec2 at = (1.0f - along) * input.p1 + along * input.p2;
        collider = c;
        point = {at.x, at.y};
        normal = {output.normal.x, output.normal.y};
        fraction = along;
        if (along == 0.0f) {
            _touchedAtStart = true;
            return input.maxFraction;
        }
        return along;  // clip: only nearer hits from here on
    }

    // What the line from start by d found. A shape it starts in is a hit at the start, facing
    // back along the line.
    std::optional<RaycastHit2D> Result(Vector2 start, Vector2 d, float length) const {
        RaycastHit2D hit;
        if (inside) {
            hit.collider = inside;
            hit.point = start;
            hit.normal = length > 0.0f ? d * (-1.0f / length) : Vector2{};
            return hit;
        }
        if (!collider) return std::nullopt;
        hit.collider = collider;
        hit.point = point;
        hit.normal = normal;
        hit.fraction = fraction;
        hit.distance = fraction * length;
        return hit;
    }

    Collider2D* inside = nullptr;
    Collider2D* collider = nullptr;
    Vector2 point, normal;
    float fraction = 1.0f;

private:
    const b2BroadPhase& _broadPhase;
    QueryFilter _filter;
    b2Vec2 _start;
    bool _touchedAtStart = false;
};

// The proxies of accepted colliders whose broad-phase boxes meet a box, in the order any walk of
// the tree meets them.
class ProxyList final {
public:
    struct Entry {
        b2Fixture* fixture;
        int32 childIndex;
        Collider2D* collider;
        b2AABB box;
    };

    // Fills `into` (cleared first) through b2BroadPhase::Query.
    ProxyList(const b2BroadPhase& broadPhase, QueryFilter filter, std::vector<Entry>& into)
        : _broadPhase(broadPhase), _filter(filter), _entries(into) {
        _entries.clear();
    }
    bool QueryCallback(int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(_broadPhase.GetUserData(proxyId));
        Collider2D* c = PhysicsCallbacks::ColliderOf(proxy->fixture);
        if (_filter.Accepts(c)) _entries.push_back({proxy->fixture, proxy->childIndex, c, _broadPhase.GetFatAABB(proxyId)});
        return true;
    }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    const b2BroadPhase& _broadPhase;
    QueryFilter _filter;
    std::vector<Entry>& _entries;
};

// b2DynamicTree::RayCast over a list of proxies instead of the tree, with its very tests. A proxy
// the tree walk meets passes them, so with every proxy near the line listed, this meets the same
// ones in the same order; one whose box the tree would have cut off higher up can pass here only
// by rounding at the edge of its box, where its shape (well inside the box) is not met either.
void WalkAlong(const std::vector<ProxyList::Entry>& proxies, const b2RayCastInput& input, LineWalk& walk) {
    const b2Vec2 p1 = input.p1;
    const b2Vec2 p2 = input.p2;
    b2Vec2 r = p2 - p1;
    r.Normalize();
    const b2Vec2 v = b2Cross(1.0f, r);
    const b2Vec2 absV = b2Abs(v);
    float maxFraction = input.maxFraction;
    b2AABB segment;
    {
        const b2Vec2 t = p1 + maxFraction * (p2 - p1);
        segment.lowerBound = b2Min(p1, t);
        segment.upperBound = b2Max(p1, t);
    }
    for (const ProxyList::Entry& e : proxies) {
        if (!b2TestOverlap(e.box, segment)) continue;
        const b2Vec2 c = e.box.GetCenter();
        const b2Vec2 h = e.box.GetExtents();
        if (b2Abs(b2Dot(v, p1 - c)) - b2Dot(absV, h) > 0.0f) continue;
        b2RayCastInput sub;
        sub.p1 = input.p1;
        sub.p2 = input.p2;
        sub.maxFraction = maxFraction;
        const float value = walk.Meet(sub, *e.fixture, e.childIndex, e.collider);
        if (value == 0.0f) return;
        if (value > 0.0f) {
            maxFraction = value;
            const b2Vec2 t = p1 + maxFraction * (p2 - p1);
            segment.lowerBound = b2Min(p1, t);
            segment.upperBound = b2Max(p1, t);
        }
    }
}

Collider2D* ColliderAt(b2World& world, Vector2 point, const QueryFilter& filter) {
    FirstContaining query(filter, point);
    b2AABB box;
    box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
    box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
    world.QueryAABB(&query, box);
    return query.found;
}

// One line's hit: a point query for a line of no length, else `walkAlong(input, walk)` walks it
// (the tree's own ray cast, or a list of the proxies near it).
template <class Walker>
std::optional<RaycastHit2D> CastLine(b2World& world, const QueryFilter& filter, Vector2 start, Vector2 end,
                                     Walker&& walkAlong) {
    const Vector2 d = end - start;
    const float length = d.Magnitude();
    LineWalk walk(world.GetContactManager().m_broadPhase, filter, {start.x, start.y});
    if (!(d.SqrMagnitude() > 0.0f)) {
        walk.inside = ColliderAt(world, start, filter);
    } else {
        b2RayCastInput input;
        input.p1 = {start.x, start.y};
        input.p2 = {end.x, end.y};
        input.maxFraction = 1.0f;
        walkAlong(input, walk);
    }
    return walk.Result(start, d, length);
}

}  // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

std::optional<RaycastHit2D> Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !Finite(start) || !Finite(end)) return std::nullopt;
    const b2BroadPhase& broadPhase = world->_world->GetContactManager().m_broadPhase;
    return CastLine(*world->_world, MakeFilter(layerMask), start, end,
                    [&](const b2RayCastInput& input, LineWalk& walk) { broadPhase.RayCast(&walk, input); });
}

void Physics2D::Linecasts(std::span<const Line> lines, std::span<std::optional<RaycastHit2D>> hits, int layerMask) {
    for (auto& hit : hits) hit.reset();
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return;
    const size_t count = std::min(lines.size(), hits.size());
    // One box around every line as the tree walk sees it (its end point as Box2D works it out),
    // with a margin: the proxies listed for it include every one a line's own walk would meet.
    bool any = false;
    b2AABB box;
    for (size_t i = 0; i < count; ++i) {
        const Line& line = lines[i];
        if (!Finite(line.start) || !Finite(line.end)) continue;
        const b2Vec2 p1{line.start.x, line.start.y}, p2{line.end.x, line.end.y};
        const b2Vec2 t = p1 + 1.0f * (p2 - p1);
        b2AABB around;
        around.lowerBound = b2Min(b2Min(p1, p2), t);
        around.upperBound = b2Max(b2Max(p1, p2), t);
        if (any) box.Combine(around);
        else box = around;
        any = true;
    }
    if (!any) return;
    constexpr float kMargin = 0.01f;
    box.lowerBound -= b2Vec2(kMargin, kMargin);
    box.upperBound += b2Vec2(kMargin, kMargin);
    const QueryFilter filter = MakeFilter(layerMask);
    const b2BroadPhase& broadPhase = world->_world->GetContactManager().m_broadPhase;
    static std::vector<ProxyList::Entry> scratch;  // the main thread's, kept for its storage
    ProxyList near(broadPhase, filter, scratch);
    broadPhase.Query(&near, box);
    for (size_t i = 0; i < count; ++i) {
        const Line& line = lines[i];
        if (!Finite(line.start) || !Finite(line.end)) continue;
        hits[i] = CastLine(*world->_world, filter, line.start, line.end,
                           [&](const b2RayCastInput& input, LineWalk& walk) { WalkAlong(near.entries(), input, walk); });
    }
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    const Vector2 dir = direction.Normalized();
    if (!(dir.SqrMagnitude() > 0.0f) || std::isnan(distance)) return std::nullopt;
    distance = std::clamp(distance, 0.0f, kMaxRayDistance);
    return Linecast(origin, origin + dir * distance, layerMask);
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !Finite(point) || !std::isfinite(radius)) return nullptr;
    if (radius <= 0.0f) return OverlapPoint(point, layerMask);
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = {point.x, point.y};
    b2AABB box;
    box.lowerBound = {point.x - radius, point.y - radius};
    box.upperBound = {point.x + radius, point.y + radius};
    FirstTouching query(MakeFilter(layerMask), circle, box);
    world->_world->QueryAABB(&query, box);
    return query.found;
}

Collider2D* Physics2D::OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !Finite(pointA) || !Finite(pointB)) return nullptr;
    if (pointA.x == pointB.x && pointA.y == pointB.y) return OverlapPoint(pointA, layerMask);
    b2AABB box;
    box.lowerBound = {std::min(pointA.x, pointB.x), std::min(pointA.y, pointB.y)};
    box.upperBound = {std::max(pointA.x, pointB.x), std::max(pointA.y, pointB.y)};
    const b2Vec2 half = 0.5f * (box.upperBound - box.lowerBound);
    b2PolygonShape rectangle;
    rectangle.SetAsBox(half.x, half.y, box.GetCenter(), 0.0f);
    rectangle.m_radius = 0.0f;  // the rectangle itself, without Box2D's polygon skin
    FirstTouching query(MakeFilter(layerMask), rectangle, box);
    world->_world->QueryAABB(&query, box);
    return query.found;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !Finite(point)) return nullptr;
    return ColliderAt(*world->_world, point, MakeFilter(layerMask));
}

}  // namespace engine
