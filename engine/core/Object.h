#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class GameObject;
struct TypeInfo;

// Shared liveness cell: outlives its object while any Ref points at it.
struct WeakAnchor {
    class Object* object = nullptr;
    std::uint32_t refs = 0;
};
// Drops one reference; frees the cell once its object is gone and nobody refers to it.
void ReleaseWeakAnchor(WeakAnchor* anchor);

// Base of everything a scene file or a bound event can name: objects, components, assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t InstanceId() const { return _instanceId; }
    // The reflected type of this object (components and assets override it).
    virtual const TypeInfo* Type() const { return nullptr; }
    virtual std::string DebugName() const;

    // Destroys a game object (with its subtree) or one component at the end of the frame.
    static void Destroy(Object* object);
    // Runs the disable and destroy hooks now; the memory goes at the end of the frame.
    static void DestroyImmediate(Object* object);
    // Keeps a root object (and its subtree) when another scene is loaded.
    static void DontDestroyOnLoad(GameObject* object);

protected:
    // References see the object as gone from here on.
    void KillReferences();

private:
    template <class T> friend class Ref;
    friend class Runtime;
    WeakAnchor* Anchor();

    WeakAnchor* _anchor = nullptr;
    std::uint64_t _instanceId;
    bool _gone = false;  // references already cut: new ones start empty
};

// A non-owning reference that reads as empty once its target is destroyed. T may be an
// interface that objects implement; what it points at must then be an Object too.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) { Reset(object); }  // NOLINT(google-explicit-constructor)
    Ref(const Ref& other) { Assign(other._anchor, other._ptr); }
    Ref(Ref&& other) noexcept : _anchor(std::exchange(other._anchor, nullptr)), _ptr(std::exchange(other._ptr, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) { Reset(other.Get()); }  // NOLINT(google-explicit-constructor)
    ~Ref() { Release(); }

    Ref& operator=(const Ref& other) {
        if (this != &other) { Release(); Assign(other._anchor, other._ptr); }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Release();
            _anchor = std::exchange(other._anchor, nullptr);
            _ptr = std::exchange(other._ptr, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* object) { Reset(object); return *this; }

    void Reset(T* object = nullptr) {
        Release();
        if (!object) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            Assign(static_cast<Object*>(object)->Anchor(), object);
        } else if (auto* base = dynamic_cast<Object*>(object)) {
            Assign(base->Anchor(), object);
        }
    }
    T* Get() const { return (_anchor && _anchor->object) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    void Assign(WeakAnchor* anchor, T* ptr) {
        _anchor = anchor;
        _ptr = ptr;
        if (_anchor) ++_anchor->refs;
    }
    void Release() {
        ReleaseWeakAnchor(std::exchange(_anchor, nullptr));
        _ptr = nullptr;
    }

    WeakAnchor* _anchor = nullptr;
    T* _ptr = nullptr;
};

}  // namespace engine
