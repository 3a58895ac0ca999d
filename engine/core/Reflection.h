#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

// What a behaviour needs to declare and register itself: types, fields, methods, enums. The
// reading of files (the load context and the JSON itself) lives in LoadContext.h, for the loader.

namespace engine {

using Json = nlohmann::json;
class Behaviour;
class Component;
class GameObject;
class LoadContext;
template <class T>
class TypeBuilder;

// A field that a scene file may set.
struct FieldInfo {
    std::string name;
    std::string typeName;
    // instance points at the declaring type (already cast).
    std::function<bool(void* instance, const Json& value, LoadContext& ctx)> read;
};

// A method that a bound event, a button or an animation event may call: no parameter or one.
struct MethodInfo {
    std::string name;
    std::type_index paramType = typeid(void);
    std::string paramTypeName;  // empty without a parameter
    std::function<bool(const Json& value, std::any& out, LoadContext& ctx)> parseArg;
    std::function<void(Object& target, const std::any* arg)> invoke;

    bool HasParam() const { return paramType != std::type_index(typeid(void)); }
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const int* Find(std::string_view valueName) const;
    const std::string* NameOf(int value) const;
};

// The per-frame hooks a behaviour class fills in, as bits: the runtime calls only those.
enum FrameHook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };

// Everything the loader, the validator and bound events know about a type.
struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::type_index baseType = typeid(void);
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types and plain structs
    std::function<void*(Object*)> castFromObject;          // to the declaring type, nullptr if not one
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::string> interfaces;
    std::uint8_t frameHooks = kAllFrameHooks;  // of the class itself, not of classes derived from it
    mutable std::atomic<const TypeInfo*> baseCache{nullptr};

    const TypeInfo* Base() const;  // cached after the first look-up
    const FieldInfo* FindField(std::string_view fieldName, const TypeInfo** declaring = nullptr) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    bool IsA(const TypeInfo& other) const;
    bool Implements(std::string_view interfaceName) const;
};

class Registry {
public:
    static Registry& Get();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const EnumInfo* FindEnum(std::string_view name) const;
    std::vector<const TypeInfo*> AllTypes() const;

    template <class T>
    const TypeInfo& Register(const char* name, void (*reflect)(TypeBuilder<T>&));
    template <class E>
    const EnumInfo& RegisterEnum(const char* name, std::vector<std::pair<std::string, int>> values);

private:
    TypeInfo& Add(std::string name, std::type_index type);
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> _enums;
    std::unordered_map<std::string, EnumInfo*> _enumsByName;
};

// One problem of a file: "file: $.json.path: message".
struct LoadError {
    std::string file;
    std::string path;  // JSON path, e.g. $.objects[2].components[0]._hp
    std::string message;
    std::string ToString() const;
};

// ---------------------------------------------------------------------------------------------
// Reading field values. Specialise FieldIO<T> for new kinds of field.

template <class T, class = void>
struct FieldIO;

template <>
struct FieldIO<int> {
    static constexpr const char* name = "int";
    static bool Read(const Json& v, int& out, LoadContext& ctx);
};
template <>
struct FieldIO<float> {
    static constexpr const char* name = "float";
    static bool Read(const Json& v, float& out, LoadContext& ctx);
};
template <>
struct FieldIO<bool> {
    static constexpr const char* name = "bool";
    static bool Read(const Json& v, bool& out, LoadContext& ctx);
};
template <>
struct FieldIO<std::string> {
    static constexpr const char* name = "string";
    static bool Read(const Json& v, std::string& out, LoadContext& ctx);
};

// [x, y]; [x, y, z] (z 0 when left out); [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldIO<Vector2> {
    static constexpr const char* name = "vector2";
    static bool Read(const Json& v, Vector2& out, LoadContext& ctx);
};
template <>
struct FieldIO<Vector3> {
    static constexpr const char* name = "vector3";
    static bool Read(const Json& v, Vector3& out, LoadContext& ctx);
};
template <>
struct FieldIO<Color> {
    static constexpr const char* name = "color";
    static bool Read(const Json& v, Color& out, LoadContext& ctx);
};

bool ReadEnumValue(const Json& v, std::type_index type, int& out, LoadContext& ctx);

template <class E>
struct FieldIO<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* name = "enum";
    static bool Read(const Json& v, E& out, LoadContext& ctx) {
        int value = 0;
        if (!ReadEnumValue(v, typeid(E), value, ctx)) return false;
        out = static_cast<E>(value);
        return true;
    }
};

// A JSON list, read item by item: `resize` makes room for n items (dropping the old ones), `item`
// reads the i-th into its place.
bool ReadList(const Json& v, void* out, void (*resize)(void* out, size_t count),
              bool (*item)(const Json& value, void* out, size_t index, LoadContext& ctx), LoadContext& ctx);

template <class T>
struct FieldIO<std::vector<T>> {
    static constexpr const char* name = "list";
    static bool Read(const Json& v, std::vector<T>& out, LoadContext& ctx) {
        return ReadList(
            v, &out,
            [](void* list, size_t count) {
                auto& items = *static_cast<std::vector<T>*>(list);
                items.clear();
                items.resize(count);
            },
            [](const Json& value, void* list, size_t index, LoadContext& c) {
                return FieldIO<T>::Read(value, (*static_cast<std::vector<T>*>(list))[index], c);
            },
            ctx);
    }
};

// {"ref": "Path/To/Object"} or {"ref": "...", "component": "TypeName"}; null for none. Once the
// object exists, `set` is given it (or the component found on it of `cppType`) and returns false
// when it is not of the field's type.
bool ReadReference(const Json& v, std::type_index cppType, bool toObject, std::function<bool(Object&)> set,
                   LoadContext& ctx);

template <class T>
struct FieldIO<Ref<T>> {
    static constexpr const char* name = "reference";
    static bool Read(const Json& v, Ref<T>& out, LoadContext& ctx) {
        out.Reset();
        return ReadReference(v, typeid(T), std::is_same_v<T, GameObject>,
                             [&out](Object& found) {
                                 T* typed = dynamic_cast<T*>(&found);
                                 if (typed) out.Reset(typed);
                                 return typed != nullptr;
                             },
                             ctx);
    }
};

// An asset path ("sprites/ui/lock.svg") loaded as `type` into out; null for none (true, out null).
bool LoadAssetForField(const Json& v, std::type_index type, Object*& out, LoadContext& ctx);

template <class T>
struct FieldIO<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr const char* name = "asset";
    static bool Read(const Json& v, T*& out, LoadContext& ctx) {
        Object* asset = nullptr;
        const bool ok = LoadAssetForField(v, typeid(T), asset, ctx);
        out = dynamic_cast<T*>(asset);
        return ok;
    }
};

// Plain structs registered with ENGINE_STRUCT: a JSON object of their fields (`type` null: an
// unregistered type, which is an error).
bool ReadStructFields(const Json& v, void* instance, const TypeInfo* type, LoadContext& ctx);

template <class T, class>
struct FieldIO {
    static constexpr const char* name = "struct";
    static bool Read(const Json& v, T& out, LoadContext& ctx) {
        return ReadStructFields(v, &out, Registry::Get().Find(typeid(T)), ctx);
    }
};

// Reads one field of a component or struct with `read`. A field read a second time (two overrides
// of one list) first forgets the references its old value left pending.
bool ReadFieldValue(const Json& v, void* slot, bool (*read)(const Json& value, void* slot, LoadContext& ctx),
                    LoadContext& ctx);

// ---------------------------------------------------------------------------------------------
// Registration.

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class F>
    TypeBuilder& Field(const char* fieldName, F T::*member) {
        _info.fields.push_back({fieldName, FieldIO<F>::name,
                                [member](void* instance, const Json& v, LoadContext& ctx) {
                                    return ReadFieldValue(v, &(static_cast<T*>(instance)->*member),
                                                          [](const Json& value, void* slot, LoadContext& c) {
                                                              return FieldIO<F>::Read(value, *static_cast<F*>(slot), c);
                                                          },
                                                          ctx);
                                }});
        return *this;
    }

    template <class R>
    TypeBuilder& Method(const char* methodName, R (T::*method)()) {
        MethodInfo m;
        m.name = methodName;
        m.invoke = [method](Object& target, const std::any*) {
            if (T* t = dynamic_cast<T*>(&target)) (t->*method)();
        };
        _info.methods.push_back(std::move(m));
        return *this;
    }

    template <class R, class P>
    TypeBuilder& Method(const char* methodName, R (T::*method)(P)) {
        using Param = std::remove_cvref_t<P>;
        MethodInfo m;
        m.name = methodName;
        m.paramType = typeid(Param);
        m.paramTypeName = ParamName<Param>();
        m.parseArg = [](const Json& v, std::any& out, LoadContext& ctx) {
            Param value{};
            if (!FieldIO<Param>::Read(v, value, ctx)) return false;
            out = std::move(value);
            return true;
        };
        m.invoke = [method](Object& target, const std::any* arg) {
            T* t = dynamic_cast<T*>(&target);
            if (!t || !arg) return;
            if (const Param* p = std::any_cast<Param>(arg)) (t->*method)(*p);
        };
        _info.methods.push_back(std::move(m));
        return *this;
    }

    TypeBuilder& Interface(const char* interfaceName) {
        _info.interfaces.emplace_back(interfaceName);
        return *this;
    }

private:
    template <class P>
    static std::string ParamName() {
        if constexpr (std::is_enum_v<P>) {
            const EnumInfo* e = Registry::Get().FindEnum(typeid(P));
            return e ? e->name : "enum";
        } else {
            return FieldIO<P>::name;
        }
    }
    TypeInfo& _info;
};

// The frame hooks T declares, itself or through a base below Behaviour. One that cannot be seen
// from here (declared private) counts as declared, as does any other doubt.
template <class T>
constexpr std::uint8_t FrameHooksOf() {
    using Empty = void (Behaviour::*)();
    std::uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Empty>; }) hooks |= kFixedUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Empty>; }) hooks |= kUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Empty>; }) hooks |= kLateUpdateHook;
    return hooks;
}

template <class T>
const TypeInfo& Registry::Register(const char* name, void (*reflect)(TypeBuilder<T>&)) {
    TypeInfo& info = Add(name, typeid(T));
    if constexpr (requires { typename T::EngineBase; }) info.baseType = typeid(typename T::EngineBase);
    info.isComponent = std::is_base_of_v<Component, T>;
    info.frameHooks = FrameHooksOf<T>();
    if constexpr (std::is_base_of_v<Object, T>) {
        info.castFromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    TypeBuilder<T> builder(info);
    if (reflect) reflect(builder);
    return info;
}

template <class E>
const EnumInfo& Registry::RegisterEnum(const char* name, std::vector<std::pair<std::string, int>> values) {
    auto info = std::make_unique<EnumInfo>();
    info->name = name;
    info->values = std::move(values);
    EnumInfo& ref = *info;
    _enumsByName[name] = &ref;
    _enums[typeid(E)] = std::move(info);
    return ref;
}

}  // namespace engine

// In a class body: declares the reflection of a component type (first thing in the class).
#define ENGINE_TYPE(Class, BaseClass)                                                              \
public:                                                                                            \
    using EngineBase = BaseClass;                                                                  \
    static const ::engine::TypeInfo& StaticType();                                                 \
    const ::engine::TypeInfo* Type() const override { return &StaticType(); }                     \
    static void Reflect(::engine::TypeBuilder<Class>& t);                                          \
                                                                                                   \
private:

// For plain structs (no Object base): fields only.
#define ENGINE_STRUCT(Class)                                                                       \
public:                                                                                            \
    static const ::engine::TypeInfo& StaticType();                                                 \
    static void Reflect(::engine::TypeBuilder<Class>& t);

// In the class's .cpp, inside its namespace: the registration block.
//   ENGINE_REGISTER(ItemsGold) { t.Field("_gold", &ItemsGold::_gold); }
#define ENGINE_REGISTER(Class)                                                                     \
    const ::engine::TypeInfo& Class::StaticType() {                                                \
        static const ::engine::TypeInfo& info = ::engine::Registry::Get().Register<Class>(#Class, &Class::Reflect); \
        return info;                                                                               \
    }                                                                                              \
    [[maybe_unused]] static const ::engine::TypeInfo& engineRegistered##Class = Class::StaticType(); \
    void Class::Reflect([[maybe_unused]] ::engine::TypeBuilder<Class>& t)

// Registers an enumeration's value names for scene files: ENGINE_ENUM(Display, "Display", {{"Null", 0}, ...})
#define ENGINE_ENUM_CONCAT2(a, b) a##b
#define ENGINE_ENUM_CONCAT(a, b) ENGINE_ENUM_CONCAT2(a, b)
#define ENGINE_ENUM(EnumType, Name, ...)                                                           \
    [[maybe_unused]] static const ::engine::EnumInfo& ENGINE_ENUM_CONCAT(engineEnum, __LINE__) =     \
        ::engine::Registry::Get().RegisterEnum<EnumType>(Name, __VA_ARGS__)
