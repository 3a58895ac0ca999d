/*
 * Keeps a tree of 2D placements and derives world values from local ones on demand. Setters store
 * local values and mark the whole subtree dirty; world getters go through World, which refreshes
 * the parent's cache before its own. World-space setters convert through the parent and end in the
 * local setters, so invalidation has one path.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

// Applies o first, then this map; depths just add. A parent scaled by 2 at x 3 puts a child with
// local x 1 at 2 * 1 + 3 = 5.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.z = z + o.z;
    return r;
}

// Returns false and leaves out untouched when the determinant is near zero, as with a zero scale
// on either axis. out must not be this same object: its fields are written while a to d are still
// being read.
bool Affine2D::Invert(Affine2D& out) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    out.z = -z;
    return true;
}

namespace {
// Scales, then rotates, then moves: 90 degrees with scale (2, 1) sends the x axis to (0, 2).
Affine2D Compose(Vector3 position, float degrees, Vector2 scale) {
    const float r = degrees * Mathf::Deg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    Affine2D m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    m.z = position.z;
    return m;
}
}  // namespace

const Affine2D& Transform::World() const {
    if (_worldDirty) {
        const Affine2D local = Compose(_localPosition, _localRotation, _localScale);
        if (_parent) {
            _world = _parent->World() * local;
            // Summed without wrapping, so 350 under a parent at 20 reads 370.
            _worldRotation = _parent->rotation() + _localRotation;
            const Vector2 ps = _parent->lossyScale();
            // Multiplied per axis regardless of rotation, so for a rotated child it can differ
            // from the stretch in _world.
            _worldScale = {ps.x * _localScale.x, ps.y * _localScale.y};
        } else {
            _world = local;
            _worldRotation = _localRotation;
            _worldScale = _localScale;
        }
        _worldDirty = false;
    }
    return _world;
}

void Transform::MarkDirty() {
    hasChanged = true;
    _worldDirty = true;
    // No early exit on an already dirty child: its hasChanged may have been cleared since and must
    // be raised again.
    for (Transform* child : _children) child->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 position) {
    _localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(float degrees) {
    _localRotation = degrees;
    MarkDirty();
}

void Transform::SetLocalScale(Vector2 scale) {
    // Compared before the store, after which both would always match.
    const bool same = scale.x == _localScale.x && scale.y == _localScale.y;
    _localScale = scale;
    MarkDirty();
    // Scenes being built on a loading thread are not active: only live objects are reported.
    if (!same && _gameObject->activeInHierarchy()) GameObject::NotifyWatchers(*_gameObject);
}

Vector3 Transform::position() const {
    const Affine2D& w = World();
    return {w.tx, w.ty, w.z};
}

float Transform::rotation() const {
    World();
    return _worldRotation;
}

Vector2 Transform::lossyScale() const {
    World();
    return _worldScale;
}

void Transform::SetPosition(Vector3 position) {
    if (!_parent) {
        SetLocalPosition(position);
        return;
    }
    Affine2D inv;
    if (!_parent->World().Invert(inv)) return;  // a parent scaled to zero pins its children
    const Vector2 local = inv.Apply({position.x, position.y});
    SetLocalPosition({local.x, local.y, position.z - _parent->position().z});
}

void Transform::SetRotation(float degrees) {
    SetLocalRotation(_parent ? degrees - _parent->rotation() : degrees);
}

void Transform::SetPositionAndRotation(Vector3 position, float degrees) {
    SetRotation(degrees);
    SetPosition(position);
}

void Transform::SetWorldFromSimulation(Vector2 position, float degrees) {
    const bool changed = hasChanged;
    SetPositionAndRotation({position.x, position.y, this->position().z}, degrees);
    // Puts back this object's flag only; MarkDirty has still raised it on the descendants.
    hasChanged = changed;
}

void Transform::Translate(Vector3 delta, bool selfSpace) {
    if (selfSpace) {
        // Turned by the world rotation but not scaled, so delta is in world units.
        const Vector2 d = TransformDirection({delta.x, delta.y});
        const Vector3 p = position();
        SetPosition({p.x + d.x, p.y + d.y, p.z + delta.z});
    } else {
        SetPosition(position() + delta);
    }
}

Vector2 Transform::InverseTransformPoint(Vector2 world) const {
    Affine2D inv;
    if (!World().Invert(inv)) return {};
    return inv.Apply(world);
}

Vector2 Transform::TransformDirection(Vector2 local) const { return Rotate(local, rotation()); }

int Transform::GetSiblingIndex() const { return _gameObject->SiblingIndex(); }

void Transform::SetSiblingIndex(int index) { _gameObject->MoveAmongSiblings(index); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this, so a transform counts as its own child; SetParent relies on that to refuse
    // itself.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        // First match wins with no backtracking: if two children are named a and only the second
        // holds b, a/b gives nullptr.
        for (Transform* child : current->_children)
            if (child->gameObject().name() == head) { next = child; break; }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Leaves cached world values and any former parent's list alone; the caller handles both.
void Transform::InsertChild(Transform* child, int index) {
    if (index < 0 || index > childCount()) index = childCount();
    GameObject::TreeReordered();
    _children.insert(_children.begin() + index, child);
    child->_parent = this;
}

void Transform::RemoveChild(Transform* child) {
    _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
    child->_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before Reparent, since afterwards they would derive from the new parent. World scale is
    // not preserved.
    const Vector3 worldPos = position();
    const float worldRot = rotation();
    _gameObject->Reparent(parent ? &parent->gameObject() : nullptr);
    if (worldPositionStays) SetPositionAndRotation(worldPos, worldRot);
    else MarkDirty();
}

}  // namespace engine
