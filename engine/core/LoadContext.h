#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Reflection.h"

// The loader's side of reflection: where in which file a load is, its errors, its budget and the
// references it still has to resolve, and the JSON behind them. Behaviours never need this; the
// loader, the validator and the readers of asset files do.

namespace engine {

class AssetDatabase;
class Project;

// Resolves object paths of one file instance (a scene, or one copy of a template).
class ReferenceScope {
public:
    virtual ~ReferenceScope() = default;
    // The one object at path; nullptr and why not (nothing there, or a name that more than
    // one sibling carries) otherwise.
    virtual GameObject* Find(std::string_view path, std::string& why) const = 0;
};

class LoadContext {
public:
    explicit LoadContext(AssetDatabase& database) : assets(database) {}

    // What one load (a scene, or one copy of a template) may expand to, templates included.
    static constexpr size_t kMaxObjects = 20000;
    static constexpr int kMaxObjectDepth = 100;

    AssetDatabase& assets;
    const Project* project = nullptr;  // layer names; none: only layer numbers are accepted
    std::string file;
    const ReferenceScope* scope = nullptr;
    std::vector<LoadError> errors;
    std::vector<std::string> prefabStack;  // templates being copied, to catch cycles
    size_t objectCount = 0;                // objects built so far
    int objectDepth = 0;                   // of the object being built
    bool tooManyObjects = false;           // each limit is reported once
    bool tooDeep = false;

    void Error(std::string message);
    bool Ok() const { return errors.empty(); }
    std::string Path() const;
    // Starts a new document (a template file); returns the old JSON path to restore later.
    std::string SwapPath(std::string path) { std::swap(path, _path); return path; }

    // RAII: enters a key or an index of the JSON path.
    class Enter {
    public:
        Enter(LoadContext& ctx, std::string_view key);
        Enter(LoadContext& ctx, size_t index);
        ~Enter();
        Enter(const Enter&) = delete;
        Enter& operator=(const Enter&) = delete;
    private:
        LoadContext& _ctx;
        size_t _size;
    };

    // A reference to resolve once every object of the file exists. It writes into the field
    // being read when it was added (see ReadField), and into nothing else.
    using Resolver = std::function<void(GameObject& target, LoadContext& ctx)>;
    void AddReference(std::string objectPath, Resolver resolve);
    // Resolves the references added since mark (all by default), in the scope each was added in
    // or in `scope` when given; errors land in `errors`.
    void ResolveReferences(size_t mark = 0, const ReferenceScope* inScope = nullptr);
    size_t ReferenceMark() const { return _pending.size(); }
    // Forgets the references added since mark, unresolved (their objects are gone).
    void DropReferences(size_t mark);

    // Reads one field of a component or struct. A field read a second time (two overrides of
    // the same list) first forgets what its old value left pending: the old storage is gone.
    template <class F>
    bool ReadField(const void* field, F&& read) {
        if (_field) return read();  // a field inside a field: the outer one owns the references
        ForgetReferencesOf(field);
        _field = field;
        struct Reset {
            const void*& f;
            ~Reset() { f = nullptr; }
        } reset{_field};
        return read();
    }
    // Fixed arguments of calls live in a temporary: a reference there would dangle.
    bool refuseReferences = false;

private:
    struct Pending {
        std::string file;
        std::string jsonPath;
        const ReferenceScope* scope;
        const void* field;
        std::string objectPath;
        Resolver resolve;
    };
    void ForgetReferencesOf(const void* field);
    std::string _path = "$";
    std::vector<Pending> _pending;
    const void* _field = nullptr;
};

// Parses {"ref": "path"} or {"ref": "path", "component": "TypeName"}.
bool ParseReference(const Json& v, std::string& objectPath, std::string& componentName, LoadContext& ctx);
// Looks up a component of the given reflected type (or of the field's C++ type) on a resolved object.
Object* FindComponentForReference(GameObject& target, const TypeInfo* wanted, std::type_index cppType,
                                  LoadContext& ctx);

}  // namespace engine
