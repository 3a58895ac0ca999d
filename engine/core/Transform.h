#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// A 2D affine map with a separate depth; world = parent ∘ local.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1;  // columns (a, b) and (c, d)
    float tx = 0, ty = 0;
    float z = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    bool Invert(Affine2D& out) const;
};

// Position (x, y, z), rotation about z in degrees and scale of a game object,
// local to its parent. World values are derived and cached.
class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}

    GameObject& gameObject() const { return *_gameObject; }

    Transform* parent() const { return _parent; }
    // Moves this object under another parent (nullptr: a scene root), keeping its
    // world placement unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    // Moves this object to `index` among its siblings (past the end or negative: last), so it is
    // drawn and laid out at that place.
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position);
    float localRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees);
    Vector2 localScale() const { return _localScale; }
    void SetLocalScale(Vector2 scale);

    Vector3 position() const;
    void SetPosition(Vector3 position);
    float rotation() const;
    void SetRotation(float degrees);
    Vector2 lossyScale() const;
    void SetPositionAndRotation(Vector3 position, float degrees);

    // Moves by delta, along the object's own axes (selfSpace) or the world's.
    void Translate(Vector3 delta, bool selfSpace = true);
    Vector2 TransformPoint(Vector2 local) const { return World().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const;
    Vector2 TransformDirection(Vector2 local) const;

    const Affine2D& World() const;

    // Set whenever this transform or an ancestor moves; whoever watches clears it.
    bool hasChanged = true;
    // Writes a world position and rotation without raising hasChanged (the physics write-back).
    void SetWorldFromSimulation(Vector2 position, float degrees);

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneLoader;
    void MarkDirty();
    void InsertChild(Transform* child, int index);
    void RemoveChild(Transform* child);

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;  // ownership sits with the game objects
    Vector3 _localPosition{};
    float _localRotation = 0.0f;
    Vector2 _localScale{1.0f, 1.0f};
    mutable Affine2D _world{};
    mutable float _worldRotation = 0.0f;
    mutable Vector2 _worldScale{1.0f, 1.0f};
    mutable bool _worldDirty = true;
};

}  // namespace engine
