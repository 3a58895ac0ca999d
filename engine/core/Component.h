#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/ListWalk.h"
#include "engine/core/Object.h"

namespace engine {

// Something attached to a game object. Components without hooks (data holders) derive from this;
// everything with a lifecycle derives from Behaviour.
class Component : public Object {
public:
    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const { return _gameObject->transform(); }
    std::string DebugName() const override;

    template <class T> T* GetComponent() const { return _gameObject->GetComponent<T>(); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return _gameObject->GetComponentInChildren<T>(includeInactive);
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        _gameObject->GetComponentsInChildren(out, includeInactive);
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        return _gameObject->GetComponentInParent<T>(includeInactive);
    }

    bool IsDestroyed() const { return _destroyed; }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* _gameObject = nullptr;
    bool _destroyed = false;
};

template <class Fn>
void GameObject::ForEachComponent(Fn&& fn) {
    ListWalk::Run(
        _components, _componentWalks,
        [&](std::unique_ptr<Component>& slot) {
            Component* c = slot.get();  // the call may add components and move the list
            if (!c->_destroyed) fn(*c);
        },
        [this] { SweepComponents(); });
}

}  // namespace engine
