/*
 * Builds object trees from the JSON of scene and template files. BuildScene and BuildPrefab are
 * the guarded ways in; both go down through BuildObject, which reads an object's header,
 * components and children in that order and hands an object with a "prefab" key to BuildInstance,
 * where a template is copied and the including file's values are laid over it. One LoadContext
 * goes through the whole load and carries the errors with their place, the object budget, the
 * stack of open templates and the references, which are resolved only when their tree is complete.
 * A bad value is reported and reading goes on where it can, so one load can show several problems.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Project.h"

namespace engine {
namespace {

// Limits how many templates can be open at once: a scene can nest 16, and a template copied at run
// time counts itself as the first.
constexpr size_t kMaxTemplateDepth = 16;

// One look-up of a key of an object (contains and then [] would be two).
const Json* Member(const Json& obj, std::string_view key) {
    // The pointer leads into obj and is good only while the document lives; null means the key is
    // absent.
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Walks a path one name at a time from `level`. A name that two siblings carry is ambiguous even
// when the first of them would do: which one the file meant is not known.
GameObject* FindOne(const std::vector<Transform*>& level, std::string_view path, std::string_view full,
                    std::string& why) {
    // For "Door/Handle/Knob" the head is "Door", and the call below goes on with "Handle/Knob"
    // among its children. Without a slash the head is the whole path.
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    GameObject* found = nullptr;
    int count = 0;
    for (Transform* t : level)
        if (t->gameObject().name() == head) {
            if (!found) found = &t->gameObject();
            ++count;
        }
    if (count == 0) {
        // Messages quote the full path, since the part left at this depth would not tell the
        // reader which reference failed.
        why = "no object at '" + ShownInput(full) + "'";
        return nullptr;
    }
    if (count > 1) {
        why = "'" + ShownInput(full) + "' is ambiguous: " + std::to_string(count) + " objects there are named '" +
              ShownInput(head) + "'";
        return nullptr;
    }
    if (slash == std::string_view::npos) return found;
    return FindOne(found->transform().children(), path.substr(slash + 1), full, why);
}

// Resolves paths that start with the name of a root object. The roots are gathered on each call,
// because the scope is made while the scene is still empty.
class SceneScope final : public ReferenceScope {
public:
    explicit SceneScope(const Scene& scene) : _scene(scene) {}
    GameObject* Find(std::string_view path, std::string& why) const override {
        std::vector<Transform*> roots;
        for (const auto& root : _scene.roots()) roots.push_back(&root->transform());
        return FindOne(roots, path, path, why);
    }
private:
    const Scene& _scene;
};

// Resolves paths inside one template copy. They start below the root, whose own name is not part
// of them, so an including file can rename the root freely; "." means the root itself.
class TemplateScope final : public ReferenceScope {
public:
    explicit TemplateScope(GameObject& root) : _root(root) {}
    GameObject* Find(std::string_view path, std::string& why) const override {
        if (path.empty() || path == ".") return &_root;
        return FindOne(_root.transform().children(), path, path, why);
    }
private:
    GameObject& _root;
};

// [x, y] or [x, y, z], each within +-limit.
bool ReadVector(const Json& v, Vector3& out, bool allowZ, double limit, LoadContext& ctx) {
    // The size test also keeps the loop below inside the three places of d.
    if (!v.is_array() || v.size() < 2 || v.size() > (allowZ ? 3u : 2u)) {
        ctx.Error(allowZ ? "expected [x, y] or [x, y, z]" : "expected [x, y]");
        return false;
    }
    double d[3] = {0, 0, 0};
    for (size_t i = 0; i < v.size(); ++i) {
        LoadContext::Enter at(ctx, i);
        if (std::string why = CheckNumber(v[i], -limit, limit, d[i]); !why.empty()) {
            ctx.Error(std::move(why));
            return false;
        }
    }
    // Written only after each number passed, so a failed read leaves out as it was. A missing z
    // becomes 0: [4, 2] gives (4, 2, 0).
    out = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    return true;
}

// Takes a number from 0 to 31 or a layer name. Without a project no name can be looked up, so each
// one is reported as unknown.
bool ReadLayer(const Json& v, int& out, LoadContext& ctx) {
    if (v.is_number()) {
        long long layer = 0;
        if (std::string why = CheckInteger(v, 0, 31, layer); !why.empty()) {
            ctx.Error("layer number: " + why);
            return false;
        }
        out = static_cast<int>(layer);
        return true;
    }
    if (v.is_string()) {
        const int layer = ctx.project ? ctx.project->NameToLayer(v.get<std::string>()) : -1;
        if (layer < 0) {
            ctx.Error("unknown layer '" + ShownInput(v.get<std::string>()) + "'");
            return false;
        }
        out = layer;
        return true;
    }
    ctx.Error("expected a layer name, found " + JsonTypeName(v));
    return false;
}

// Keys that are absent leave their value alone, which is how an instance or an override changes
// just what it names. A bad key makes the result false, but the other keys are still applied.
bool ApplyTransformKeys(const Json& obj, GameObject& go, LoadContext& ctx) {
    bool ok = true;
    Transform& t = go.transform();
    if (const Json* position = Member(obj, "position")) {
        LoadContext::Enter at(ctx, "position");
        Vector3 p;
        if (ReadVector(*position, p, true, kMaxWorldNumber, ctx)) t.SetLocalPosition(p);
        else ok = false;
    }
    if (const Json* rotation = Member(obj, "rotation")) {
        LoadContext::Enter at(ctx, "rotation");
        float r = 0;
        if (FieldIO<float>::Read(*rotation, r, ctx)) t.SetLocalRotation(r);
        else ok = false;
    }
    if (const Json* scale = Member(obj, "scale")) {
        LoadContext::Enter at(ctx, "scale");
        const Json& s = *scale;
        double uniform = 0;
        Vector3 v;
        // A single number scales both axes: 2 means (2, 2), while [2, 3] sets them apart. The
        // scale takes no z.
        if (!s.is_number()) {
            if (ReadVector(s, v, false, kMaxScale, ctx)) t.SetLocalScale({v.x, v.y});
            else ok = false;
        } else if (std::string why = CheckNumber(s, -kMaxScale, kMaxScale, uniform); why.empty()) {
            t.SetLocalScale({static_cast<float>(uniform), static_cast<float>(uniform)});
        } else {
            ctx.Error(std::move(why));
            ok = false;
        }
    }
    if (const Json* value = Member(obj, "layer")) {
        LoadContext::Enter at(ctx, "layer");
        int layer = 0;
        if (ReadLayer(*value, layer, ctx)) go.SetLayer(layer);
        else ok = false;
    }
    return ok;
}

}  // namespace

// Links the child without waking anything, unlike Runtime::Adopt. Both lists are needed: the
// transform knows the child's place in the tree, and _children owns its memory.
void SceneLoader::AttachChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->_scene = parent._scene;
    parent._transform.InsertChild(&child->_transform, -1);
    parent._children.push_back(std::move(child));
}

bool SceneLoader::ReadObjectHeader(const Json& obj, GameObject& go, LoadContext& ctx, bool isInstance) {
    static constexpr std::string_view plainKeys[] = {"name", "active", "layer", "position", "rotation", "scale",
                                                     "components", "children"};
    static constexpr std::string_view instanceKeys[] = {"prefab", "name", "active", "layer", "position", "rotation",
                                                        "scale", "components", "children", "overrides"};
    const std::span<const std::string_view> keys = isInstance ? std::span<const std::string_view>(instanceKeys)
                                                              : std::span<const std::string_view>(plainKeys);
    bool ok = true;
    // Unknown keys are errors, so a misspelt key fails the load and does not silently leave a
    // default in place.
    for (const auto& [key, value] : obj.items()) {
        if (std::none_of(keys.begin(), keys.end(), [&name = key](std::string_view k) { return name == k; })) {
            LoadContext::Enter at(ctx, key);
            ctx.Error("unknown object key '" + ShownInput(key) + "'");
            ok = false;
        }
    }
    if (const Json* value = Member(obj, "name")) {
        LoadContext::Enter at(ctx, "name");
        std::string name;
        if (FieldIO<std::string>::Read(*value, name, ctx)) {
            // The slash separates names in reference paths, so FindOne could never reach an object
            // with one in its name.
            if (name.empty() || name.find('/') != std::string::npos) {
                ctx.Error("an object name must be non-empty and without '/'");
                ok = false;
            } else {
                go.SetName(std::move(name));
            }
        } else {
            ok = false;
        }
    } else if (!isInstance) {
        // An instance may leave the name out, as the copy already carries the template's.
        ctx.Error("an object needs a \"name\"");
        ok = false;
    }
    if (const Json* value = Member(obj, "active")) {
        LoadContext::Enter at(ctx, "active");
        bool active = true;
        // Sets just the object's own flag. Whether it is active in the hierarchy is settled when
        // the runtime activates the finished tree.
        if (FieldIO<bool>::Read(*value, active, ctx)) go._activeSelf = active;
        else ok = false;
    }
    // The call stands before ok, so the transform keys are read even when the header had an error.
    return ApplyTransformKeys(obj, go, ctx) && ok;
}

// Sets fields by name through the type's registered readers. allowHeader is true for an entry of a
// component list, where "type" stands among the fields; in an override "type" is looked up like a
// field.
bool SceneLoader::ReadFields(const Json& fields, Component& component, LoadContext& ctx, bool allowHeader) {
    const TypeInfo* type = component.Type();
    bool ok = true;
    for (const auto& [key, value] : fields.items()) {
        if (allowHeader && key == "type") continue;
        LoadContext::Enter at(ctx, key);
        // Handled apart from the registered fields, because the flag belongs to Behaviour; other
        // components have none and report it.
        if (key == "enabled") {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            bool enabled = true;
            if (!behaviour) {
                ctx.Error(type->name + " has no enabled flag");
                ok = false;
            } else if (FieldIO<bool>::Read(value, enabled, ctx)) {
                behaviour->SetEnabled(enabled);
            } else {
                ok = false;
            }
            continue;
        }
        const TypeInfo* declaring = nullptr;
        const FieldInfo* field = type->FindField(key, &declaring);
        if (!field) {
            ctx.Error("unknown field '" + ShownInput(key) + "' of " + type->name);
            ok = false;
            continue;
        }
        // The field may be declared by a base type, and its reader takes a bare void pointer. The
        // declaring type's cast therefore has to supply the address, which can differ from the
        // component's own.
        void* instance = declaring->castFromObject ? declaring->castFromObject(&component) : nullptr;
        if (!instance) {
            ctx.Error("field '" + ShownInput(key) + "' cannot be set on " + type->name);
            ok = false;
            continue;
        }
        // The read comes first in the expression, so fields after a bad one are still read and
        // checked.
        ok = field->read(instance, value, ctx) && ok;
    }
    return ok;
}

void SceneLoader::ReadComponents(const Json& list, GameObject& go, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "components");
    if (!list.is_array()) {
        ctx.Error("expected a list of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        const Json& c = list[i];
        const Json* typeValue = c.is_object() ? Member(c, "type") : nullptr;
        if (!typeValue || !typeValue->is_string()) {
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        const std::string& typeName = typeValue->get_ref<const std::string&>();
        const TypeInfo* type = Registry::Get().Find(typeName);
        if (!type || !type->isComponent) {
            ctx.Error("unknown component type '" + ShownInput(typeName) + "'");
            continue;
        }
        // A registered type without a create function is known but cannot be made from here, hence
        // a message of its own.
        if (!type->create) {
            ctx.Error("component type '" + typeName + "' cannot be placed in a file");
            continue;
        }
        // The object owns the component from here on. It stays even if a field is bad: the error
        // is in the context already, so the result of ReadFields is not needed.
        Component* component = go.AddComponent(type->create());
        ReadFields(c, *component, ctx, true);
    }
}

void SceneLoader::ReadChildren(const Json& list, GameObject& go, LoadContext& ctx, Scene* scene) {
    LoadContext::Enter at(ctx, "children");
    if (!list.is_array()) {
        ctx.Error("expected a list of objects");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        // A child that could not be built has reported why and is left out; its siblings are still
        // read.
        if (auto child = BuildObject(list[i], ctx, scene)) AttachChild(go, std::move(child));
    }
}

std::unique_ptr<GameObject> SceneLoader::BuildObject(const Json& obj, LoadContext& ctx, Scene* scene) {
    if (!obj.is_object()) {
        ctx.Error("expected an object, found " + JsonTypeName(obj));
        return nullptr;
    }
    // Branches off before the budget is touched: the instance's root is counted when the
    // template's own root object comes through here.
    if (const Json* prefab = Member(obj, "prefab")) return BuildInstance(obj, *prefab, ctx, scene);
    // One budget for the whole load: a file cannot nest or multiply its way past it.
    if (ctx.objectDepth >= LoadContext::kMaxObjectDepth) {
        // The exchange lets the message out once; later objects past the limit return null
        // silently, and CopyTemplate opens no more templates.
        if (!std::exchange(ctx.tooDeep, true))
            ctx.Error("objects nested deeper than " + std::to_string(LoadContext::kMaxObjectDepth) +
                      " levels (templates included)");
        return nullptr;
    }
    if (ctx.objectCount >= LoadContext::kMaxObjects) {
        if (!std::exchange(ctx.tooManyObjects, true))
            ctx.Error("the load expands to more than " + std::to_string(LoadContext::kMaxObjects) +
                      " objects (templates included); stopped there");
        return nullptr;
    }
    // The count only grows during a load, while the depth is given back when the object is done.
    ++ctx.objectCount;
    ++ctx.objectDepth;
    // Gives the level back on each way out, also when a JSON exception passes through.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{ctx.objectDepth};
    auto go = std::make_unique<GameObject>();
    go->_scene = scene;
    ReadObjectHeader(obj, *go, ctx, false);
    if (const Json* components = Member(obj, "components")) ReadComponents(*components, *go, ctx);
    if (const Json* children = Member(obj, "children")) ReadChildren(*children, *go, ctx, scene);
    return go;
}

// Makes a copy of a template and then applies the including object's keys: header, extra
// components, extra children, overrides. The order lets each step work on what the ones before it
// left.
std::unique_ptr<GameObject> SceneLoader::BuildInstance(const Json& obj, const Json& prefab, LoadContext& ctx,
                                                       Scene* scene) {
    std::string path;
    {
        LoadContext::Enter at(ctx, "prefab");
        if (!FieldIO<std::string>::Read(prefab, path, ctx)) return nullptr;
    }
    // Null here means the reason is in the context already, or the budget ran out and was reported
    // once.
    std::unique_ptr<GameObject> root = CopyTemplate(path, ctx);
    if (!root) return nullptr;
    root->_scene = scene;
    // Everything below belongs to the including file, at the instance's own path.
    ReadObjectHeader(obj, *root, ctx, true);
    if (const Json* components = Member(obj, "components")) ReadComponents(*components, *root, ctx);
    if (const Json* children = Member(obj, "children")) ReadChildren(*children, *root, ctx, scene);
    // Applied last, over the finished tree. Components added by the instance stand after the
    // template's own, so an override that fits both takes the template's.
    if (const Json* overrides = Member(obj, "overrides")) ApplyOverrides(*overrides, *root, ctx);
    // The template was built in no scene, and so far only its root was given one; this reaches the
    // rest of the copy.
    GameObject::SetSceneOfSubtree(*root, scene);
    return root;
}

std::unique_ptr<GameObject> SceneLoader::CopyTemplate(const std::string& path, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "prefab");
    // Compares with the templates open now, not with all those used: A including B including A
    // finds A in the stack and fails, while the same template twice side by side is fine.
    if (std::find(ctx.prefabStack.begin(), ctx.prefabStack.end(), path) != ctx.prefabStack.end()) {
        ctx.Error("template cycle: '" + ShownInput(path) + "' contains itself");
        return nullptr;
    }
    if (ctx.prefabStack.size() >= kMaxTemplateDepth) {
        ctx.Error("templates nested too deeply");
        return nullptr;
    }
    if (ctx.tooManyObjects || ctx.tooDeep) return nullptr;  // said once already
    std::string error;
    std::shared_ptr<const Json> doc = ctx.assets.LoadJson(path, error);
    if (!doc) {
        ctx.Error("missing template: " + error);
        return nullptr;
    }
    std::unique_ptr<GameObject> root;
    {
        // Problems inside the template name the template's file; restored however the build ends.
        struct Inside {
            LoadContext& ctx;
            // While the template is read, errors carry its file and a path that begins again at
            // "$". The destructor puts the including file and path back and closes the template,
            // also on an exception.
            std::string savedFile, savedPath;
            ~Inside() {
                ctx.prefabStack.pop_back();
                ctx.file = std::move(savedFile);
                ctx.SwapPath(std::move(savedPath));
            }
        } inside{ctx, std::exchange(ctx.file, path), ctx.SwapPath("$")};
        ctx.prefabStack.push_back(path);
        root = BuildPrefab(*doc, ctx);  // resolves its own references in its own scope
    }
    return root;
}

// Changes single objects inside a copied template. A faulty entry is reported and the next one
// still applied.
void SceneLoader::ApplyOverrides(const Json& list, GameObject& root, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "overrides");
    if (!list.is_array()) {
        ctx.Error("expected a list of overrides");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        const Json& o = list[i];
        // The document is const, so [] on a missing key has no defined result; each [] in this
        // loop stands behind a check with contains.
        if (!o.is_object() || !o.contains("path") || !o["path"].is_string()) {
            ctx.Error("an override needs a \"path\" inside the template");
            continue;
        }
        GameObject* target = root.FindChild(o["path"].get<std::string>());
        if (!target) {
            ctx.Error("override path '" + ShownInput(o["path"].get<std::string>()) + "' is not in the template");
            continue;
        }
        // An unknown key is reported but does not hold back the known keys of the same entry.
        for (const auto& [key, value] : o.items()) {
            static const char* const keys[] = {"path", "component", "fields", "active", "layer", "position",
                                               "rotation", "scale"};
            if (std::none_of(std::begin(keys), std::end(keys), [&name = key](const char* k) { return name == k; })) {
                LoadContext::Enter keyAt(ctx, key);
                ctx.Error("unknown override key '" + ShownInput(key) + "'");
            }
        }
        if (o.contains("active")) {
            LoadContext::Enter keyAt(ctx, "active");
            bool active = true;
            if (FieldIO<bool>::Read(o["active"], active, ctx)) target->_activeSelf = active;
        }
        ApplyTransformKeys(o, *target, ctx);
        // The field part comes last, so a continue from here on leaves the active flag and
        // transform keys of this entry applied.
        if (o.contains("fields")) {
            LoadContext::Enter keyAt(ctx, "fields");
            if (!o.contains("component") || !o["component"].is_string()) {
                ctx.Error("field overrides need a \"component\"");
                continue;
            }
            const std::string typeName = o["component"].get<std::string>();
            const TypeInfo* type = Registry::Get().Find(typeName);
            if (!type) {
                ctx.Error("unknown component type '" + ShownInput(typeName) + "'");
                continue;
            }
            Component* component = nullptr;
            // IsA lets the entry name a base type. The first component that fits is taken, so of
            // two with the same type only the first can be overridden.
            for (const auto& c : target->components())
                if (c->Type() && c->Type()->IsA(*type)) { component = c.get(); break; }
            if (!component) {
                ctx.Error("object '" + target->Path() + "' has no " + ShownInput(typeName) + " to override");
                continue;
            }
            if (!o["fields"].is_object()) {
                ctx.Error("expected an object of field values");
                continue;
            }
            // "enabled" works here as well, since ReadFields handles it before it looks for a
            // field.
            ReadFields(o["fields"], *component, ctx, false);
        }
    }
}

std::unique_ptr<GameObject> SceneLoader::BuildPrefab(const Json& doc, LoadContext& ctx) {
    // References recorded after this mark belong to the template about to be read. On failure they
    // are dropped, because the objects they would be set on are gone with the tree.
    const size_t mark = ctx.ReferenceMark();
    try {
        return BuildPrefabFrom(doc, ctx, mark);
    } catch (const Json::exception& e) {
        // Every reader checks before it reads; this is the guard for what a check missed.
        ctx.DropReferences(mark);
        ctx.Error(std::string("cannot be read: ") + e.what());
        return nullptr;
    }
}

std::unique_ptr<GameObject> SceneLoader::BuildPrefabFrom(const Json& doc, LoadContext& ctx, size_t mark) {
    if (!doc.is_object() || !doc.contains("root")) {
        ctx.Error("a template file holds {\"root\": {...}}");
        return nullptr;
    }
    for (const auto& [key, value] : doc.items())
        if (key != "root") {
            LoadContext::Enter at(ctx, key);
            ctx.Error("unknown key '" + ShownInput(key) + "' in a template file");
        }
    std::unique_ptr<GameObject> root;
    {
        LoadContext::Enter at(ctx, "root");
        // Built in no scene: BuildInstance or Runtime::Adopt sets the scene of the whole copy
        // later.
        root = BuildObject(doc["root"], ctx, nullptr);
    }
    if (!root) {
        ctx.DropReferences(mark);
        return nullptr;
    }
    // The template's own references point inside the copy.
    TemplateScope scope(*root);
    // Resolved before the including file adds anything, so a child it adds under a name already in
    // the template cannot make the template's own paths ambiguous.
    ctx.ResolveReferences(mark, &scope);
    // A reference that failed to resolve still returns the tree; the error in the context makes
    // BuildCopy or BuildSceneFrom reject the result.
    return root;
}

// Builds into a scene the caller owns and returns false if anything was reported. The scene may
// then be half filled and is for the caller to throw away.
bool SceneLoader::BuildScene(const Json& doc, Scene& scene, LoadContext& ctx) {
    // BuildSceneFrom points ctx.scope at a local of its own, so the old value is put back on both
    // ways out; otherwise the context would keep a pointer to a scope that is gone.
    const ReferenceScope* saved = ctx.scope;
    const size_t mark = ctx.ReferenceMark();
    try {
        const bool ok = BuildSceneFrom(doc, scene, ctx, mark);
        ctx.scope = saved;
        return ok;
    } catch (const Json::exception& e) {
        ctx.DropReferences(mark);
        ctx.scope = saved;
        ctx.Error(std::string("cannot be read: ") + e.what());
        return false;
    }
}

bool SceneLoader::BuildSceneFrom(const Json& doc, Scene& scene, LoadContext& ctx, size_t mark) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("a scene file holds {\"objects\": [...]}");
        return false;
    }
    for (const auto& [key, value] : doc.items())
        if (key != "objects") {
            LoadContext::Enter at(ctx, key);
            ctx.Error("unknown key '" + ShownInput(key) + "' in a scene file");
        }
    // Made while the scene has no roots yet; it looks at them only when a reference is resolved.
    SceneScope scope(scene);
    ctx.scope = &scope;
    {
        LoadContext::Enter at(ctx, "objects");
        const Json& objects = doc["objects"];
        for (size_t i = 0; i < objects.size(); ++i) {
            LoadContext::Enter item(ctx, i);
            // Each finished root joins the scene at once, still inactive, as no hook runs before
            // ActivateRoots.
            if (auto go = BuildObject(objects[i], ctx, &scene)) scene.AddRoot(std::move(go));
        }
    }
    // Waits for the last root, so an object may refer to one further down the file.
    ctx.ResolveReferences(mark);
    // One error anywhere in the load fails the scene, including an unknown key or a problem inside
    // a template.
    return ctx.Ok();
}

}  // namespace engine
