#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
template <class T>
class TypeBuilder;

// A system that keeps its own view of the tree (the UI's layout) and must hear when it goes
// stale: an object was added, reparented or moved among its siblings, went active or inactive
// in the hierarchy, changed its local scale, or gained or lost a component while active.
// Called on the main thread, before any hook the change runs.
class TreeWatcher {
public:
    virtual void ObjectChanged(const GameObject& object) = 0;

protected:
    ~TreeWatcher() = default;
};

// A node of a scene: a name, a layer, an active flag, a transform, components and children.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    static const TypeInfo& StaticType();
    const TypeInfo* Type() const override { return &StaticType(); }
    static void Reflect(TypeBuilder<GameObject>& t);

    // Makes an empty object at the root of the active scene (or under parent), active.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void SetLayer(int layer);
    bool activeSelf() const { return _activeSelf; }
    // Own flag and every ancestor's, inside a loaded scene.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene* scene() const { return _scene; }
    std::string DebugName() const override;
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    // Changes whenever a component joins or leaves, and differs between any two objects ever made:
    // who caches what it found among the components compares this instead of walking them.
    std::uint64_t componentsVersion() const { return _componentsVersion; }
    // Where `component` stands among this object's components; their count when it is not one.
    std::size_t ComponentIndex(const Component* component) const;
    // Calls fn(Component&) for each component that is not destroyed. The way to walk them when
    // the calls may add or destroy components (see ListWalk): one destroyed meanwhile is skipped
    // and leaves the list after the walk; one added meanwhile is not visited. In Component.h.
    template <class Fn>
    void ForEachComponent(Fn&& fn);

    // On this object, whether active or not; nullptr when there is none.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = Cast<T>(c.get()); t && (_destroyed || !Gone(c))) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* t = Cast<T>(c.get()); t && (_destroyed || !Gone(c))) out.push_back(t);
    }
    // Depth first, this object first, children in order; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : _transform.children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    // This object first, then its parents outwards.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->Parent()) {
            if (!includeInactive && !go->_activeInHierarchy) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    GameObject* Parent() const;
    GameObject* FindChild(std::string_view path) const;

    // Changes whenever an object is placed in a tree or moved among its siblings (on any
    // thread), so that whoever keeps things in hierarchy order knows when to sort again.
    static std::uint64_t TreeVersion();
    static void AddTreeWatcher(TreeWatcher* watcher);
    static void RemoveTreeWatcher(TreeWatcher* watcher);

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;
    friend class SceneLoader;

    void Reparent(GameObject* parent);
    void MoveAmongSiblings(int index);
    // Where it stands among its parent's children, or among the scene's roots; 0 when in neither.
    int SiblingIndex() const;
    static void TreeReordered();
    static void NotifyWatchers(const GameObject& object);
    static void SetHierarchyActive(GameObject& go, bool parentActive, std::vector<GameObject*>& changed);
    static void SetSceneOfSubtree(GameObject& go, Scene* scene);
    // Hands the components destroyed during a walk to the runtime, unless the object dies too.
    void SweepComponents();
    // A component destroyed on its own stays listed only while a walk runs, and is not found meanwhile;
    // on a dying object its siblings stay findable through their destroy hooks. A template so that
    // Component may be incomplete here.
    template <class C>
    static bool Gone(const std::unique_ptr<C>& c) { return c->IsDestroyed(); }

    // Lookups run every frame: a registered class is matched by walking the registry's base
    // chain of the component's type (pointer compares) instead of a dynamic_cast.
    static bool IsA(const Object& object, const TypeInfo& type);
    static bool RegisteredAs(const TypeInfo& type, const std::type_info& cpp);
    template <class T>
    static bool HasOwnType() {
        if constexpr (requires { T::StaticType(); }) {
            static const bool own = RegisteredAs(T::StaticType(), typeid(T));
            return own;
        } else {
            return false;
        }
    }

    template <class T>
    static T* Cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            if constexpr (requires { T::StaticType(); }) {
                if (HasOwnType<T>()) {
                    using Base = std::conditional_t<true, Component, T>;
                    return IsA(*static_cast<Base*>(c), T::StaticType()) ? static_cast<T*>(c) : nullptr;
                }
            }
            if constexpr (std::is_final_v<T>) {
                // Named through T, so that Component may still be incomplete where this is read (clang).
                using Base = std::conditional_t<true, Component, T>;
                return typeid(*static_cast<Base*>(c)) == typeid(T) ? static_cast<T*>(c) : nullptr;
            } else {
                return dynamic_cast<T*>(c);
            }
        } else {
            return dynamic_cast<T*>(c);  // interfaces
        }
    }

    std::string _name;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyed = false;
    Scene* _scene = nullptr;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::uint64_t _componentsVersion;
    int _componentWalks = 0;
    std::vector<std::unique_ptr<GameObject>> _children;  // same order as _transform.children()
};

}  // namespace engine
