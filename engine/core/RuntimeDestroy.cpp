/*
 * Takes objects and components out of the running scene, either at once through DestroyNow or at
 * the end of the frame from two queues. An object's whole subtree is marked, deactivated, given
 * its OnDestroy hooks, cut from its references and only then detached from its parent or scene.
 * The detached tree rests in a graveyard, so a hook still on the call stack keeps valid memory
 * under it until EndOfFrameWork clears the graveyards.
 */
#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeParts.h"

namespace engine {

// Parents go before their children, so OnDestroy runs from the top of a tree downwards.
void Runtime::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

void Runtime::DestroyLater(GameObject* object) {
    // The queue holds a Ref, so an object queued twice, or destroyed by DestroyNow before the
    // flush, is passed over then.
    if (object && !object->IsDestroyed()) _destroyQueue.emplace_back(object);
}

void Runtime::DestroyLater(Component* component) {
    if (component && !component->_destroyed) _componentDestroyQueue.emplace_back(component);
}

void Runtime::RunDestroyHooks(const std::vector<GameObject*>& objects) {
    for (GameObject* g : objects)
        g->ForEachComponent([](Component& c) {
            // A behaviour that never woke gets no OnDestroy. The flag is set before the hook, so a
            // hook that destroys its own component again finds it done.
            if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->_awake && !b->_destroyed) {
                b->_destroyed = true;
                hooks::Run("OnDestroy", *b, [&] { b->OnDestroy(); });
            }
        });
    // Components that the hooks added are cut too: they die with their object.
    for (GameObject* g : objects) {
        for (const auto& c : g->components()) c->KillReferences();
        g->KillReferences();
    }
}

void Runtime::DestroyNow(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(*object, subtree);
    // Marked before any hook runs: a hook that destroys an object of this subtree again returns at
    // once, and UpdateBehaviour cannot enable its behaviours any more.
    for (GameObject* g : subtree) g->_destroyed = true;
    std::vector<GameObject*> changed;
    GameObject::SetHierarchyActive(*object, false, changed);
    OnActiveChanged(changed);
    RunDestroyHooks(subtree);
    // Detach; the memory goes at the end of the frame.
    std::unique_ptr<GameObject> owned;
    if (GameObject* parent = object->Parent()) {
        auto& siblings = parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [object](const auto& c) { return c.get() == object; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
        parent->_transform.RemoveChild(&object->_transform);
    } else if (object->scene()) {
        owned = object->scene()->TakeRoot(object);
    }
    if (owned) Bury(std::move(owned));
}

void Runtime::DestroyNow(Component* component) {
    if (!component || component->_destroyed) return;
    if (component->gameObject().activeInHierarchy()) GameObject::NotifyWatchers(component->gameObject());
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        b->_destroyed = true;
        StopRoutines(*b);
        // With _destroyed set this can only disable: OnDisable runs if the behaviour was live,
        // ahead of OnDestroy.
        UpdateBehaviour(*b);
        if (b->_awake) hooks::Run("OnDestroy", *b, [&] { b->OnDestroy(); });
    }
    component->_destroyed = true;
    component->KillReferences();
    // A walk over this object's components sweeps it out when it ends.
    GameObject& go = component->gameObject();
    if (go._componentWalks == 0) go.SweepComponents();
}

void Runtime::Bury(std::unique_ptr<GameObject> object) {
    // It is in no scene any more: a scene switched away must not be reachable through it.
    GameObject::SetSceneOfSubtree(*object, nullptr);
    _graveyard.push_back(std::move(object));
}

void Runtime::Bury(std::unique_ptr<Component> component) { _componentGraveyard.push_back(std::move(component)); }

void Runtime::FlushDestroys() {
    // The hooks may queue more destruction, which the next round takes. Whatever is left after 64
    // rounds stays queued for the next flush.
    for (int round = 0; round < 64 && (!_destroyQueue.empty() || !_componentDestroyQueue.empty()); ++round) {
        std::vector<Ref<Component>> components;
        components.swap(_componentDestroyQueue);
        for (auto& c : components)
            if (Component* raw = c.Get()) DestroyNow(raw);
        std::vector<Ref<GameObject>> objects;
        objects.swap(_destroyQueue);
        for (auto& o : objects)
            if (GameObject* raw = o.Get()) DestroyNow(raw);
    }
}

}  // namespace engine
