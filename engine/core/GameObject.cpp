/*
 * Keeps the object tree consistent while objects move, switch on or off, and gain or lose
 * components. Ownership runs downwards: a scene owns its roots, an object its children and
 * components, and a move carries the owning pointer from one list to another. Reparent works in a
 * fixed order: the lists and scene pointers first, then the watchers, then the active flags of the
 * subtree, and last the runtime, which gets the objects whose flag changed. Two kinds of version
 * number let caches notice changes, one for the tree and one for each object's components.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Read and raised with relaxed ordering: the number says that the tree changed, but publishes no
// other data to the reading thread.
std::atomic<std::uint64_t> gTreeVersion{1};

// One count for every object: an object made where a dead one stood starts on a new number.
std::uint64_t NextComponentsVersion() {
    // Counting starts at 1, so a cache that still holds 0 matches no object.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::vector<TreeWatcher*>& Watchers() {
    // Built on first use, so a watcher can register even while other static objects are being
    // constructed.
    static std::vector<TreeWatcher*> watchers;
    return watchers;
}

}  // namespace

std::uint64_t GameObject::TreeVersion() { return gTreeVersion.load(std::memory_order_relaxed); }

void GameObject::TreeReordered() { gTreeVersion.fetch_add(1, std::memory_order_relaxed); }

void GameObject::AddTreeWatcher(TreeWatcher* watcher) {
    auto& list = Watchers();
    if (watcher && std::find(list.begin(), list.end(), watcher) == list.end()) list.push_back(watcher);
}

void GameObject::RemoveTreeWatcher(TreeWatcher* watcher) { std::erase(Watchers(), watcher); }

void GameObject::NotifyWatchers(const GameObject& object) {
    // By index: a watcher may leave while it is told.
    auto& list = Watchers();
    for (size_t i = 0; i < list.size(); ++i) list[i]->ObjectChanged(object);
}

GameObject::GameObject(std::string name)
    : _name(std::move(name)), _transform(*this), _componentsVersion(NextComponentsVersion()) {}

GameObject::~GameObject() {
    // Children go first, then components: a component may look at its object while it dies.
    _children.clear();
    _components.clear();
    // The lists above are emptied by hand because implicit member destruction would run only after
    // this call.
    KillReferences();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

std::string GameObject::DebugName() const { return "GameObject '" + Path() + "'"; }

std::string GameObject::Path() const {
    std::string path = _name;
    for (const GameObject* p = Parent(); p; p = p->Parent()) path = p->_name + "/" + path;
    return path;
}

GameObject* GameObject::Parent() const {
    Transform* p = _transform.parent();
    return p ? &p->gameObject() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    // An empty path means the object itself, so Scene::Find("Root/"), which has nothing left after
    // the slash, yields the root.
    if (path.empty() || path == ".") return const_cast<GameObject*>(this);
    Transform* t = _transform.Find(path);
    return t ? &t->gameObject() : nullptr;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) return;
    _layer = layer;
}

void GameObject::SetSceneOfSubtree(GameObject& go, Scene* scene) {
    go._scene = scene;
    for (const auto& child : go._children) SetSceneOfSubtree(*child, scene);
}

void GameObject::SweepComponents() {
    if (_destroyed) return;  // they go with their object
    for (auto it = _components.begin(); it != _components.end();) {
        if ((*it)->_destroyed) {
            // Taken out of its slot first, so that the erase shifts the list without running the
            // component's destructor. Bury then receives it; without a runtime it dies at the end
            // of this block.
            std::unique_ptr<Component> dead = std::move(*it);
            it = _components.erase(it);
            _componentsVersion = NextComponentsVersion();
            if (Runtime::HasCurrent()) Runtime::Current().Bury(std::move(dead));
        } else {
            ++it;
        }
    }
}

// Recomputes the flag top down, so parents land in `changed` before their children. Only flags are
// written here; the callers tell the runtime once the whole subtree agrees. A destroyed object
// counts as inactive, and so does everything below it.
void GameObject::SetHierarchyActive(GameObject& go, bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = go._activeSelf && parentActive && !go._destroyed;
    if (now != go._activeInHierarchy) {
        go._activeInHierarchy = now;
        changed.push_back(&go);
    }
    for (const auto& child : go._children) SetHierarchyActive(*child, now, changed);
}

void GameObject::SetActive(bool active) {
    if (active == _activeSelf || _destroyed) return;
    _activeSelf = active;
    const GameObject* parent = Parent();
    // A root has no parent to ask, so its scene stands in: loaded counts as active, no scene as
    // inactive.
    const bool parentActive = parent ? parent->_activeInHierarchy : (_scene && _scene->isLoaded());
    std::vector<GameObject*> changed;
    SetHierarchyActive(*this, parentActive, changed);
    // Under an inactive parent only the own flag changes: `changed` stays empty and the runtime
    // hears nothing.
    if (!changed.empty() && Runtime::HasCurrent()) Runtime::Current().OnActiveChanged(changed);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    // The back pointer, the list entry and the new version are all in place before
    // OnComponentAdded, so code run from there can already find the component and reach its
    // object.
    component->_gameObject = this;
    Component* raw = component.get();
    _components.push_back(std::move(component));
    _componentsVersion = NextComponentsVersion();
    if (Runtime::HasCurrent()) Runtime::Current().OnComponentAdded(*raw);
    return raw;
}

void GameObject::Reparent(GameObject* parent) {
    if (_destroyed) return;  // in the graveyard: it belongs to no tree any more
    // An object moved to the root stays in its own scene; the active scene steps in only when
    // there is none.
    Scene* targetScene = parent ? parent->_scene : _scene;
    if (!targetScene && Runtime::HasCurrent()) targetScene = &Runtime::Current().activeScene();

    // Owns the object between leaving the old list and joining the new one; erasing the entry
    // without this would delete the object in the middle of its own method.
    std::unique_ptr<GameObject> self;
    if (GameObject* old = Parent()) {
        auto it = std::find_if(old->_children.begin(), old->_children.end(),
                               [this](const auto& c) { return c.get() == this; });
        if (it != old->_children.end()) {
            self = std::move(*it);
            old->_children.erase(it);
        }
        old->_transform.RemoveChild(&_transform);
    } else if (_scene) {
        self = _scene->TakeRoot(this);
    }
    if (!self) return;  // not owned by anything we know: leave it alone

    if (parent) {
        parent->_transform.InsertChild(&_transform, -1);
        // Appended, because the owned children must keep the same order as the transform's list,
        // which has just gained the object too.
        parent->_children.push_back(std::move(self));
    } else if (targetScene) {
        targetScene->AddRoot(std::move(self));
    }
    if (targetScene != _scene) SetSceneOfSubtree(*this, targetScene);
    NotifyWatchers(*this);

    // Read after the scene pointer is updated, so a new root is judged by the scene it now stands
    // in.
    const bool parentActive = parent ? parent->_activeInHierarchy : (_scene && _scene->isLoaded());
    std::vector<GameObject*> changed;
    SetHierarchyActive(*this, parentActive, changed);
    if (!changed.empty() && Runtime::HasCurrent()) Runtime::Current().OnActiveChanged(changed);
}

namespace {

// Where `object` stands in a list of owning pointers; -1 when it is not there.
template <class List>
int IndexIn(const List& list, const GameObject* object) {
    const auto at = std::find_if(list.begin(), list.end(), [object](const auto& item) { return item.get() == object; });
    return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

// `to` is the item's final place, counted after the removal. In A B C D, moving from 1 to 2 leaves
// A C D, then inserts B at 2: A C B D.
template <class List>
void MoveItem(List& list, int from, int to) {
    auto item = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
}

}  // namespace

int GameObject::SiblingIndex() const {
    const GameObject* parent = Parent();
    const int at = parent ? IndexIn(parent->_children, this) : _scene ? IndexIn(_scene->_roots, this) : -1;
    return at < 0 ? 0 : at;
}

void GameObject::MoveAmongSiblings(int index) {
    if (_destroyed) return;
    GameObject* parent = Parent();
    if (!parent && !_scene) return;
    const int from = parent ? IndexIn(parent->_children, this) : IndexIn(_scene->_roots, this);
    if (from < 0) return;
    const int last = static_cast<int>(parent ? parent->_children.size() : _scene->_roots.size()) - 1;
    // Negative or too large means last: among four siblings, -1 and 9 both become 3.
    const int to = index < 0 || index > last ? last : index;
    if (to == from) return;
    if (parent) {
        // The owned children and the transform's list keep the same order.
        MoveItem(parent->_children, from, to);
        MoveItem(parent->_transform._children, from, to);
    } else {
        MoveItem(_scene->_roots, from, to);
    }
    // Parent and scene stay the same, so no active flag can change and the runtime need not be
    // told.
    TreeReordered();
    NotifyWatchers(*this);
}

// GameObject's own methods for bound events ("component": "GameObject").
ENGINE_REGISTER(GameObject) {
    t.Method("SetActive", &GameObject::SetActive);
}

// Gives, for instance, "Component on 'Menu/Button'" for a class without type information. The "?"
// stands for a component that AddComponent has not attached yet.
std::string Component::DebugName() const {
    const TypeInfo* type = Type();
    return (type ? type->name : std::string("Component")) + " on '" + (_gameObject ? _gameObject->Path() : "?") + "'";
}

// --- Scene ------------------------------------------------------------------------------------

Scene::~Scene() { _roots.clear(); }

// Names need not be unique: the first root in list order wins.
GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : _roots)
        if (root->name() == name) return root.get();
    return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
    // "UI/Panel/Title" splits into the root "UI" and the path "Panel/Title" below it. Without a
    // slash the whole path is the root's name.
    const size_t slash = path.find('/');
    GameObject* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->FindChild(path.substr(slash + 1));
}

void Scene::AddRoot(std::unique_ptr<GameObject> object, int index) {
    GameObject::TreeReordered();
    object->_scene = this;
    // With three roots, index 3 still inserts at the end, while 4 or any negative index appends.
    if (index < 0 || index > static_cast<int>(_roots.size())) _roots.push_back(std::move(object));
    else _roots.insert(_roots.begin() + index, std::move(object));
}

// Hands ownership to the caller and leaves the object's scene pointer as it was; Reparent compares
// it with the target scene afterwards. Null means the object is not a root here, and Reparent then
// changes nothing.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [object](const auto& r) { return r.get() == object; });
    if (it == _roots.end()) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(*it);
    _roots.erase(it);
    return taken;
}

std::size_t GameObject::ComponentIndex(const Component* component) const {
    std::size_t index = 0;
    while (index < _components.size() && _components[index].get() != component) ++index;
    return index;
}

// Climbs from the object's own type towards its bases until the pointers match. An object without
// type information matches nothing. The cache has three states: null is not looked up yet, the
// type itself means no base, anything else is the base.
bool GameObject::IsA(const Object& object, const TypeInfo& type) {
    for (const TypeInfo* t = object.Type(); t;) {
        if (t == &type) return true;
        // The cached base, without a call once it is known (a type marks "none" with itself).
        const TypeInfo* base = t->baseCache.load(std::memory_order_relaxed);
        if (!base) base = t->Base();
        else if (base == t) base = nullptr;
        t = base;
    }
    return false;
}

// A class that merely inherits StaticType() would name its base's TypeInfo, and Cast would then
// static_cast any object of that base to it. Comparing the C++ type exposes such classes, and Cast
// falls back to typeid or dynamic_cast for them.
bool GameObject::RegisteredAs(const TypeInfo& type, const std::type_info& cpp) { return type.cppType == std::type_index(cpp); }

}  // namespace engine
