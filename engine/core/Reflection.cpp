/*
 * Keeps the table of registered types and enumerations and uses it to turn JSON into C++ fields.
 * Readers write plain values at once and report problems to a LoadContext, which records each with
 * the current file and JSON path; lists and structs carry on after a bad item, so one load can
 * report several errors. References to objects are queued while reading and set later by
 * ResolveReferences. Event calls follow the same route: ReadPersistentCalls settles the method and
 * any fixed argument at once, the target arrives with the references, and PersistentCall::Invoke
 * does nothing while there is no target.
 */
#include "engine/core/Reflection.h"

#include <cmath>
#include <limits>

#include "engine/core/AssetDatabase.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"

namespace engine {

// --- Registry -------------------------------------------------------------------------------

Registry& Registry::Get() {
    // Built on first use, so static initialisers in other source files can register types whatever
    // order they run in.
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = type;
    // The TypeInfo lives on the heap, so this reference and the pointer in _byType stay good when
    // ownership moves into _byName and when the maps grow.
    TypeInfo& ref = *info;
    _byType[type] = &ref;
    _byName[std::move(name)] = std::move(info);
    return ref;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
    auto it = _enums.find(type);
    return it == _enums.end() ? nullptr : it->second.get();
}

const EnumInfo* Registry::FindEnum(std::string_view name) const {
    auto it = _enumsByName.find(std::string(name));
    return it == _enumsByName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::AllTypes() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : _byName) out.push_back(info.get());
    return out;
}

const int* EnumInfo::Find(std::string_view valueName) const {
    for (const auto& [n, v] : values)
        if (n == valueName) return &v;
    return nullptr;
}

const std::string* EnumInfo::NameOf(int value) const {
    for (const auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

const TypeInfo* TypeInfo::Base() const {
    if (baseType == std::type_index(typeid(void))) return nullptr;
    // Every type registers before main; once found, a base stays where it is.
    // No type is its own base: `this` marks a base that is not registered (Object's).
    if (const TypeInfo* cached = baseCache.load(std::memory_order_relaxed)) return cached == this ? nullptr : cached;
    const TypeInfo* base = Registry::Get().Find(baseType);
    // Threads that get here together look up the same base and store the same pointer, so it does
    // not matter which store comes last.
    baseCache.store(base ? base : this, std::memory_order_relaxed);
    return base;
}

// Searches this type first and then its bases, so a field of a derived type hides one of the same
// name further up. The declaring type is written only when a field is found.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName, const TypeInfo** declaring) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) {
                if (declaring) *declaring = t;
                return &f;
            }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

// Compares addresses, not names, which works because lookups hand out the registry's own TypeInfo
// objects. A type is also its own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

bool TypeInfo::Implements(std::string_view interfaceName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const std::string& i : t->interfaces)
            if (i == interfaceName) return true;
    return false;
}

// --- Load context ---------------------------------------------------------------------------

std::string LoadError::ToString() const { return file + ": " + path + ": " + message; }

void LoadContext::Error(std::string message) { errors.push_back({file, _path, std::move(message)}); }

std::string LoadContext::Path() const { return _path; }

// Remembers the length of the path before adding to it, and the destructor cuts back to that
// length. Entering index 2 at "$.items" makes "$.items[2]" and leaving returns to 7 characters.
// Enters must therefore end in the reverse of the order they began, as nested scopes do.
LoadContext::Enter::Enter(LoadContext& ctx, std::string_view key) : _ctx(ctx), _size(ctx._path.size()) {
    ctx._path += '.';
    ctx._path += ShownInput(key);  // keys come from the file
}

LoadContext::Enter::Enter(LoadContext& ctx, size_t index) : _ctx(ctx), _size(ctx._path.size()) {
    ctx._path += '[' + std::to_string(index) + ']';
}

LoadContext::Enter::~Enter() { _ctx._path.resize(_size); }

// Stores the file, path, scope and field as they are now, because by the time the resolver runs
// the context will have moved on. Nothing is queued while references are refused.
void LoadContext::AddReference(std::string objectPath, Resolver resolve) {
    if (refuseReferences) {
        Error("a fixed argument cannot be a reference");
        return;
    }
    _pending.push_back({file, _path, scope, _field, std::move(objectPath), std::move(resolve)});
}

// Without this, resolvers queued by an earlier read of the field would still run and overwrite
// what it holds now.
void LoadContext::ForgetReferencesOf(const void* field) {
    std::erase_if(_pending, [field](const Pending& p) { return p.field == field; });
}

void LoadContext::DropReferences(size_t mark) {
    // The test matters because resize would lengthen the list if the mark lay past its end.
    if (mark < _pending.size()) _pending.resize(mark);
}

// Runs the resolvers queued since the mark and then removes them; entries before the mark stay for
// an outer caller. A scope passed in replaces the one stored with each reference.
void LoadContext::ResolveReferences(size_t mark, const ReferenceScope* inScope) {
    const std::string savedFile = file;
    const std::string savedPath = _path;
    // Resolvers never add references, but keep indices stable anyway.
    for (size_t i = mark; i < _pending.size(); ++i) {
        // Moved into a local so that the resolver does not run from inside the vector.
        Pending p = std::move(_pending[i]);
        // Errors raised while resolving should name the place where the reference was written, so
        // the context is put back there for each entry and restored after the loop.
        file = p.file;
        _path = p.jsonPath;
        const ReferenceScope* in = inScope ? inScope : p.scope;
        std::string why = "no scope";
        GameObject* target = in ? in->Find(p.objectPath, why) : nullptr;
        if (!target) {
            Error("dangling reference: " + why);
            // A dangling reference leaves its field unset, and the rest are still resolved.
            continue;
        }
        p.resolve(*target, *this);
    }
    _pending.resize(mark);
    file = savedFile;
    _path = savedPath;
}

// --- Field readers --------------------------------------------------------------------------

bool FieldIO<int>::Read(const Json& v, int& out, LoadContext& ctx) {
    // Read into a wider type so that the range is checked before narrowing; out is not touched on
    // failure.
    long long wide = 0;
    if (std::string why = CheckInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide);
        !why.empty()) {
        ctx.Error(std::move(why));
        return false;
    }
    out = static_cast<int>(wide);
    return true;
}

bool FieldIO<float>::Read(const Json& v, float& out, LoadContext& ctx) {
    double d = 0;
    if (std::string why = CheckNumber(v, -kMaxWorldNumber, kMaxWorldNumber, d); !why.empty()) {
        ctx.Error(std::move(why));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool FieldIO<bool>::Read(const Json& v, bool& out, LoadContext& ctx) {
    if (!v.is_boolean()) {
        ctx.Error("expected true or false, found " + JsonTypeName(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool FieldIO<std::string>::Read(const Json& v, std::string& out, LoadContext& ctx) {
    if (!v.is_string()) {
        ctx.Error("expected a string, found " + JsonTypeName(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

namespace {
// Shared by the vector and colour readers. The array's size is checked before anything is written,
// so out needs room for maxCount floats. Elements past count keep what the caller put there, which
// is how optional components get their defaults.
bool ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount, size_t& count, LoadContext& ctx,
                const char* expected) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        ctx.Error(std::string("expected ") + expected + ", found " + JsonTypeName(v));
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        double d = 0;
        if (std::string why = CheckNumber(v[i], -kMaxWorldNumber, kMaxWorldNumber, d); !why.empty()) {
            // The index joins the path only for the error. For a Vector2, [1, "a"] reports
            // "expected [x, y] of numbers" at element 1, while a number out of range gets the
            // reason from CheckNumber.
            LoadContext::Enter at(ctx, i);
            ctx.Error(v[i].is_number() ? why : std::string("expected ") + expected + " of numbers");
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    count = v.size();
    return true;
}
}  // namespace

bool FieldIO<Vector2>::Read(const Json& v, Vector2& out, LoadContext& ctx) {
    float f[2];
    size_t n = 0;
    if (!ReadFloats(v, f, 2, 2, n, ctx, "[x, y]")) return false;
    out = {f[0], f[1]};
    return true;
}

bool FieldIO<Vector3>::Read(const Json& v, Vector3& out, LoadContext& ctx) {
    // The third component stays 0 when the file gives two numbers.
    float f[3] = {0, 0, 0};
    size_t n = 0;
    if (!ReadFloats(v, f, 2, 3, n, ctx, "[x, y] or [x, y, z]")) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldIO<Color>::Read(const Json& v, Color& out, LoadContext& ctx) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The shape is settled first, since stoi below would throw on text that is not
        // hexadecimal.
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) {
            ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            return false;
        }
        // Two hex digits become 0 to 1: "#ff8000" gives 255/255 = 1, 128/255, about 0.502, and 0.
        // Without a fourth pair alpha is 1.
        auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return true;
    }
    // Alpha stays 1 for a list of three. Channels of a list are used as given and not divided by
    // 255.
    float f[4] = {1, 1, 1, 1};
    size_t n = 0;
    if (!ReadFloats(v, f, 3, 4, n, ctx, "[r, g, b] or [r, g, b, a]")) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool ReadEnumValue(const Json& v, std::type_index type, int& out, LoadContext& ctx) {
    const EnumInfo* info = Registry::Get().FindEnum(type);
    if (!info) {
        ctx.Error("enumeration is not registered");
        return false;
    }
    if (!v.is_string()) {
        ctx.Error("expected a " + info->name + " value name, found " + JsonTypeName(v));
        return false;
    }
    const std::string name = v.get<std::string>();
    if (const int* value = info->Find(name)) {
        out = *value;
        return true;
    }
    // The message lists the accepted names so that the file can be corrected from it.
    std::string known;
    for (const auto& [n, val] : info->values) known += (known.empty() ? "" : ", ") + n;
    ctx.Error("unknown " + info->name + " value '" + ShownInput(name) + "' (one of: " + known + ")");
    return false;
}

// Splits a reference into its two names without looking anything up. componentName is left alone
// when the file gives none, so callers pass it in empty and read empty as "not named".
bool ParseReference(const Json& v, std::string& objectPath, std::string& componentName, LoadContext& ctx) {
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) {
        ctx.Error("expected a reference {\"ref\": \"path\"}, found " + JsonTypeName(v));
        return false;
    }
    for (const auto& [key, value] : v.items()) {
        if (key != "ref" && key != "component") {
            ctx.Error("unknown key '" + ShownInput(key) + "' in a reference");
            return false;
        }
    }
    objectPath = v["ref"].get<std::string>();
    if (v.contains("component")) {
        if (!v["component"].is_string()) {
            ctx.Error("\"component\" must be a type name");
            return false;
        }
        componentName = v["component"].get<std::string>();
    }
    return true;
}

// Checks the form now and leaves the lookup to ResolveReferences, so true means well formed, not
// found. The resolver owns copies of all it needs, because the JSON value and these locals may be
// gone when it runs.
bool ReadReference(const Json& v, std::type_index cppType, bool toObject, std::function<bool(Object&)> set,
                   LoadContext& ctx) {
    // Null queues nothing and leaves the field as it was.
    if (v.is_null()) return true;
    std::string path, componentName;
    if (!ParseReference(v, path, componentName, ctx)) return false;
    ctx.AddReference(std::move(path), [cppType, toObject, componentName, set = std::move(set)](GameObject& target,
                                                                                           LoadContext& c) {
        if (toObject) {
            if (!componentName.empty()) c.Error("a reference to an object takes no \"component\"");
            set(target);
            return;
        }
        const TypeInfo* wanted = nullptr;
        if (!componentName.empty()) {
            wanted = Registry::Get().Find(componentName);
            if (!wanted) {
                c.Error("unknown component type '" + ShownInput(componentName) + "'");
                return;
            }
        }
        Object* found = FindComponentForReference(target, wanted, cppType, c);
        // FindComponentForReference has already reported a component that is missing. What remains
        // is one that exists under the given name but that the setter refuses.
        if (found && !set(*found)) c.Error("component '" + ShownInput(componentName) + "' is not of the field's type");
    });
    return true;
}

bool ReadList(const Json& v, void* out, void (*resize)(void*, size_t),
              bool (*item)(const Json&, void*, size_t, LoadContext&), LoadContext& ctx) {
    if (!v.is_array()) {
        ctx.Error("expected a list, found " + JsonTypeName(v));
        return false;
    }
    // Sized once before any item is read, since each item is written by index into a slot that
    // must already exist.
    resize(out, v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        LoadContext::Enter at(ctx, i);
        // The item is read first and combined afterwards; with the operands swapped, the first
        // failure would keep later items from being read and reported. ReadStructFields and
        // ReadPersistentCalls rely on the same order.
        ok = item(v[i], out, i, ctx) && ok;
    }
    return ok;
}

bool ReadFieldValue(const Json& v, void* slot, bool (*read)(const Json&, void*, LoadContext&), LoadContext& ctx) {
    return ctx.ReadField(slot, [&] { return read(v, slot, ctx); });
}

// Returns the first component, in the object's own order, that is or derives from the type asked
// for. A named type takes precedence and the field's type is then not consulted, so the caller has
// to check that the result fits.
Object* FindComponentForReference(GameObject& target, const TypeInfo* wanted, std::type_index cppType,
                                  LoadContext& ctx) {
    const TypeInfo* fieldType = Registry::Get().Find(cppType);
    for (const auto& c : target.components()) {
        const TypeInfo* type = c->Type();
        if (wanted) {
            if (type && type->IsA(*wanted)) return c.get();
        } else if (type && fieldType && type->IsA(*fieldType)) {
            return c.get();
        }
    }
    ctx.Error("object '" + target.Path() + "' has no component " +
              (wanted ? wanted->name : fieldType ? fieldType->name : std::string("of the field's type")));
    return nullptr;
}

bool LoadAssetForField(const Json& v, std::type_index type, Object*& out, LoadContext& ctx) {
    // Cleared first, so a failed load leaves null and not an old asset. JSON null is a valid way
    // to ask for no asset.
    out = nullptr;
    if (v.is_null()) return true;
    if (!v.is_string()) {
        ctx.Error("expected an asset path, found " + JsonTypeName(v));
        return false;
    }
    std::string error;
    out = ctx.assets.Load(type, v.get<std::string>(), error);
    if (!out) ctx.Error(error);
    return out != nullptr;
}

// Sets the fields the object mentions and leaves the others with their present values. FindField
// also searches base types, so inherited fields can be given in the same object.
bool ReadStructFields(const Json& v, void* instance, const TypeInfo* registered, LoadContext& ctx) {
    if (!registered) {
        ctx.Error("field type is not registered");
        return false;
    }
    const TypeInfo& type = *registered;
    if (!v.is_object()) {
        ctx.Error("expected an object of " + type.name + " fields, found " + JsonTypeName(v));
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : v.items()) {
        // Entered before the lookup, so the error for an unknown field carries its key in the path
        // as well.
        LoadContext::Enter at(ctx, key);
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            ctx.Error("unknown field '" + ShownInput(key) + "' of " + type.name);
            ok = false;
            continue;
        }
        ok = field->read(instance, value, ctx) && ok;
    }
    return ok;
}

// --- Bound events ---------------------------------------------------------------------------

void PersistentCall::Invoke(const std::any* dynamicArg) const {
    Object* object = target.Get();
    // The target is empty until references are resolved, and stays so if that failed.
    if (!object || !method) return;
    if (!method->HasParam()) method->invoke(*object, nullptr);
    else if (fixedArg.has_value()) method->invoke(*object, &fixedArg);
    else method->invoke(*object, dynamicArg);
}

// Builds one PersistentCall for each entry whose keys, type and method check out; the others are
// reported and skipped, so positions in out can differ from those in the file. The queued
// resolvers refer to out itself, so the vector must stay in place until references are resolved.
bool ReadPersistentCalls(const Json& v, std::vector<PersistentCall>& out, std::type_index dynamicArg,
                         const std::string& dynamicArgName, LoadContext& ctx) {
    if (!v.is_array()) {
        ctx.Error("expected a list of calls, found " + JsonTypeName(v));
        return false;
    }
    out.clear();
    out.reserve(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        LoadContext::Enter at(ctx, i);
        const Json& call = v[i];
        if (!call.is_object() || !call.contains("target") || !call["target"].is_string() ||
            !call.contains("method") || !call["method"].is_string()) {
            ctx.Error("expected a call {\"target\", \"component\", \"method\", \"arg\"}");
            ok = false;
            continue;
        }
        bool keysOk = true;
        for (const auto& [key, value] : call.items())
            if (key != "target" && key != "component" && key != "method" && key != "arg") {
                ctx.Error("unknown key '" + ShownInput(key) + "' in a call");
                keysOk = false;
            }
        if (!keysOk) { ok = false; continue; }

        if (call.contains("component") && !call["component"].is_string()) {
            LoadContext::Enter componentAt(ctx, "component");
            ctx.Error("\"component\" must be a type name, found " + JsonTypeName(call["component"]));
            ok = false;
            continue;
        }
        // A call that names no component is made on the object itself.
        const std::string componentName =
            call.contains("component") ? call["component"].get<std::string>() : std::string("GameObject");
        const TypeInfo* type = Registry::Get().Find(componentName);
        if (!type) {
            ctx.Error("unknown component type '" + ShownInput(componentName) + "'");
            ok = false;
            continue;
        }
        const std::string methodName = call["method"].get<std::string>();
        const MethodInfo* method = type->FindMethod(methodName);
        if (!method) {
            ctx.Error("unknown method '" + ShownInput(methodName) + "' on " + type->name);
            ok = false;
            continue;
        }
        out.emplace_back();
        PersistentCall& pc = out.back();
        pc.method = method;
        if (call.contains("arg")) {
            LoadContext::Enter argAt(ctx, "arg");
            if (!method->HasParam()) {
                ctx.Error("method '" + methodName + "' takes no argument");
                ok = false;
            } else {
                // The refusal covers the argument alone and must be lifted before the target is
                // queued below, or AddReference would turn that away too.
                ctx.refuseReferences = true;
                const bool parsed = method->parseArg(call["arg"], pc.fixedArg, ctx);
                ctx.refuseReferences = false;
                ok = parsed && ok;
            }
        } else if (method->HasParam() && method->paramType != dynamicArg) {
            ctx.Error("method '" + methodName + "' needs an argument of type " + method->paramTypeName +
                      (dynamicArgName.empty() ? std::string() : ", the event passes " + dynamicArgName));
            ok = false;
        }
        // The resolver keeps an index, not a pointer to the element. The target is queued even
        // when the argument was wrong, so that a bad target gets reported in the same load.
        const size_t index = out.size() - 1;
        ctx.AddReference(call["target"].get<std::string>(),
                         [&out, index, type](GameObject& target, LoadContext& c) {
                             if (type->name == "GameObject") {
                                 out[index].target.Reset(&target);
                                 return;
                             }
                             // The type is known here, so the field type argument plays no part in
                             // the match and void fills its place.
                             if (Object* comp = FindComponentForReference(target, type, typeid(void), c))
                                 out[index].target.Reset(comp);
                         });
    }
    return ok;
}

}  // namespace engine
