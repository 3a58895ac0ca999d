/*
 * Gives each object a unique id and the liveness cell that lets a Ref notice its target is gone.
 * The cell is made on the first reference and shared by later ones; whichever side lets go last,
 * object or Ref, frees it. The Destroy calls only sort out the kind of object and hand it to the
 * current Runtime.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
std::uint64_t NextInstanceId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

void ReleaseWeakAnchor(WeakAnchor* anchor) {
    // At zero references the cell stays while its object lives, because the object's _anchor still
    // points at it.
    if (anchor && --anchor->refs == 0 && !anchor->object) delete anchor;
}

Object::Object() : _instanceId(NextInstanceId()) {}

Object::~Object() { KillReferences(); }

std::string Object::DebugName() const {
    const TypeInfo* type = Type();
    return type ? type->name : std::string("Object");
}

WeakAnchor* Object::Anchor() {
    if (_gone) {
        // A reference taken to a destroyed object is born empty; it owns its cell.
        auto* empty = new WeakAnchor;
        return empty;
    }
    if (!_anchor) {
        _anchor = new WeakAnchor;
        _anchor->object = this;
    }
    return _anchor;
}

void Object::KillReferences() {
    _gone = true;
    if (!_anchor) return;
    _anchor->object = nullptr;
    // If references remain, the emptied cell is left for the last of them to free. Clearing
    // _anchor next makes a second call, such as the one from ~Object, do nothing more.
    if (_anchor->refs == 0) delete _anchor;
    _anchor = nullptr;
}

void Object::Destroy(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        Runtime::Current().DestroyLater(go);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        Runtime::Current().DestroyLater(component);
    }
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        Runtime::Current().DestroyNow(go);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        Runtime::Current().DestroyNow(component);
    }
}

void Object::DontDestroyOnLoad(GameObject* object) {
    if (object) Runtime::Current().KeepAcrossLoads(object);
}

}  // namespace engine
