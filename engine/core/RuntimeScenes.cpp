/*
 * Loads, switches and unloads scenes and brings new objects into them. A load, whether direct,
 * queued by name or prepared on a worker thread, first builds the next scene completely and then
 * calls SwitchTo, so a failed build leaves the active scene running. The worker only prepares
 * assets; building and hooks stay on the thread that runs the frame, at its end. Instantiate
 * builds a copy of a template the same way, and Adopt links it to a parent or the active scene
 * before its hooks run.
 */
#include <algorithm>
#include <functional>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeParts.h"
#include "engine/core/SceneLoader.h"

namespace engine {
namespace {

// The standard lets hardware_concurrency return 0 when the number is unknown.
unsigned PrepareWorkers() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

void ReportLoadErrors(std::string_view what, const std::vector<LoadError>& errors) {
    if (errors.empty()) return;
    std::string line = std::string(what) + ": " + errors.front().ToString();
    if (errors.size() > 1) line += " (and " + std::to_string(errors.size() - 1) + " more problems)";
    Log::Error(line);
    // The second to the twentieth problem go to the debug log; with 3 problems the error line ends
    // in "(and 2 more problems)".
    for (size_t i = 1; i < errors.size() && i < 20; ++i) Log::Debug(errors[i].ToString());
}

// Returns null with the reasons in errors; nothing built here is active yet, so dropping it runs
// no destroy hooks.
std::unique_ptr<Scene> Runtime::BuildScene(std::string_view name, std::vector<LoadError>& errors) {
    const SceneEntry* entry = _project.FindScene(name);
    if (!entry) {
        errors.push_back({"project.json", "$.scenes", "no scene named '" + std::string(name) + "' in the scene list"});
        return nullptr;
    }
    std::string error;
    auto doc = _assets->LoadJson(entry->file, error);
    if (!doc) {
        errors.push_back({entry->file, "$", error});
        return nullptr;
    }
    // The sprites and sounds of the scene are made in parallel before the build asks for them
    // one by one (a background load has done it already on its thread: then this finds all done).
    _assets->PrepareFrom(entry->file, PrepareWorkers(), error);
    auto scene = std::make_unique<Scene>(std::string(name));
    LoadContext ctx(*_assets);
    ctx.project = &_project;
    ctx.file = entry->file;
    if (!SceneLoader::BuildScene(*doc, *scene, ctx)) {
        errors = std::move(ctx.errors);
        return nullptr;
    }
    return scene;
}

bool Runtime::LoadSceneNow(std::string_view name) {
    std::vector<LoadError> errors;
    auto next = BuildScene(name, errors);
    if (!next) {
        ReportLoadErrors("scene '" + std::string(name) + "' not loaded", errors);
        return false;
    }
    SwitchTo(std::move(next));
    return true;
}

// Only warms up the assets: no scene is built, and the error text is left for the real load to
// report.
void Runtime::PrepareScene(std::string_view name) {
    const SceneEntry* entry = _project.FindScene(name);
    if (!entry) return;  // the load says so
    std::string error;
    _assets->PrepareFrom(entry->file, PrepareWorkers(), error);
}

bool Runtime::LoadSceneFromJson(const Json& doc, std::string_view name, std::string_view file) {
    auto scene = std::make_unique<Scene>(std::string(name));
    LoadContext ctx(*_assets);
    ctx.project = &_project;
    ctx.file = std::string(file);
    if (!SceneLoader::BuildScene(doc, *scene, ctx)) {
        ReportLoadErrors("scene '" + std::string(name) + "' not loaded", ctx.errors);
        return false;
    }
    SwitchTo(std::move(scene));
    return true;
}

// Takes effect in EndOfFrameWork, so the hooks of this frame finish in the old scene. A second
// call before then replaces the name.
void Runtime::LoadScene(std::string_view name) { _pendingScene = std::string(name); }

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::string(name);
    const SceneEntry* entry = _project.FindScene(name);
    if (!entry) {
        Log::Error("scene '" + std::string(name) + "' not loaded: no such scene in the scene list");
        op->failed = true;
        op->isDone = true;
        return op;
    }
    if (_pendingLoad) {
        // A newer request wins; the older one reports that it did not load.
        if (_pendingLoad->worker.joinable()) _pendingLoad->worker.join();
        _pendingLoad->op->failed = true;
        _pendingLoad->op->isDone = true;
        _pendingLoad.reset();
    }
    // A switch queued by LoadScene earlier is dropped as well: the newest request counts.
    _pendingScene.reset();
    auto load = std::make_unique<PendingLoad>();
    load->sceneName = op->sceneName;
    load->op = op;
    // Moving the unique_ptr later does not move the load, so the worker's pointer stays good.
    PendingLoad* raw = load.get();
    AssetDatabase* assets = _assets.get();
    const std::string file = entry->file;
    load->worker = std::thread([raw, assets, file] {
        // Reading the files and preparing their sprites and sounds fill the bar to 0.9; the build the rest.
        assets->PrepareFrom(file, PrepareWorkers(), raw->error, [raw](float f) { raw->op->progress = 0.9f * f; });
        raw->op->progress = 0.9f;
        // Set last: once the frame thread reads true here, the error text is complete and visible
        // to it.
        raw->finished = true;
    });
    _pendingLoad = std::move(load);
    return op;
}

void Runtime::SwitchToPendingScene() {
    if (!_pendingScene) return;
    // Taken out before the load, so a hook of the new scene can queue another scene without this
    // reset wiping its request.
    const std::string name = std::move(*_pendingScene);
    _pendingScene.reset();
    LoadSceneNow(name);
}

// The order is disable, OnDestroy, then burial, as for a single object, but with all the roots
// together: every object is marked before the first OnDestroy runs.
void Runtime::UnloadScene(Scene& scene) {
    scene._loaded = false;
    std::vector<GameObject*> changed;
    for (const auto& root : scene.roots()) GameObject::SetHierarchyActive(*root, false, changed);
    OnActiveChanged(changed);
    // Gathered after the disable hooks: an object kept from one of them has left this scene.
    std::vector<GameObject*> all;
    for (const auto& root : scene.roots()) CollectSubtree(*root, all);
    for (GameObject* g : all) g->_destroyed = true;
    RunDestroyHooks(all);
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.swap(scene._roots);
    // Burial also clears the scene pointers, which matters because SwitchTo frees the Scene itself
    // on return.
    for (auto& root : roots) Bury(std::move(root));
}

void Runtime::SwitchTo(std::unique_ptr<Scene> next) {
    // The old scene is still _active during its own disable and destroy hooks, so an object they
    // create without a parent joins it and goes with it.
    UnloadScene(*_active);
    std::unique_ptr<Scene> old = std::move(_active);
    _active = std::move(next);
    _active->_loaded = false;
    ActivateRoots(*_active);
    // Objects kept from a disable hook of the old scene went over inactive; they wake here.
    ActivateRoots(*_kept);
}

void Runtime::KeepAcrossLoads(GameObject* object) {
    GameObject* root = object;
    while (root->Parent()) root = root->Parent();
    if (root->scene() == _kept.get() || root->IsDestroyed()) return;
    // A root in no scene, such as a buried one, has no list to be taken from.
    if (!root->scene()) return;
    std::unique_ptr<GameObject> owned = root->scene()->TakeRoot(root);
    if (!owned) return;
    GameObject::SetSceneOfSubtree(*root, _kept.get());
    _kept->AddRoot(std::move(owned));
}

void Runtime::FinishBackgroundLoad() {
    // Waiting for the worker puts the switch at the end of the same frame in each run, however
    // fast the thread is.
    if (_pendingLoad && _settings.deterministicLoads && _pendingLoad->worker.joinable()) _pendingLoad->worker.join();
    if (!_pendingLoad || !_pendingLoad->finished.load()) return;
    // Taken out of _pendingLoad first, so a hook of the new scene may start the next background
    // load.
    std::unique_ptr<PendingLoad> load = std::move(_pendingLoad);
    if (load->worker.joinable()) load->worker.join();
    std::vector<LoadError> errors;
    std::unique_ptr<Scene> next;
    if (load->error.empty()) next = BuildScene(load->sceneName, errors);
    else errors.push_back({"", "", load->error});
    if (next) {
        SwitchTo(std::move(next));
        load->op->progress = 1.0f;
    } else {
        ReportLoadErrors("scene '" + load->sceneName + "' not loaded", errors);
        load->op->failed = true;
    }
    // Set after the switch, so whoever sees isDone without failed finds the new scene active.
    load->op->isDone = true;
}

GameObject* Runtime::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    if (!object) return nullptr;
    GameObject* raw = object.get();
    GameObject::SetSceneOfSubtree(*raw, parent ? parent->gameObject()._scene : _active.get());
    if (parent) {
        parent->InsertChild(&raw->_transform, -1);
        parent->gameObject()._children.push_back(std::move(object));
    } else {
        _active->AddRoot(std::move(object));
    }
    raw->_transform.MarkDirty();
    const GameObject* p = raw->Parent();
    // A root follows its scene: one adopted while the scene is unloading stays inactive and its
    // behaviours do not wake.
    const bool parentActive = p ? p->activeInHierarchy() : (raw->_scene && raw->_scene->isLoaded());
    std::vector<GameObject*> changed;
    GameObject::SetHierarchyActive(*raw, parentActive, changed);
    OnActiveChanged(changed);
    return raw;
}

std::unique_ptr<GameObject> Runtime::BuildCopy(const Prefab& prefab) {
    if (!prefab.data) return nullptr;
    LoadContext ctx(*_assets);
    ctx.project = &_project;
    ctx.file = prefab.assetPath();
    // The template's own path opens the stack, so a template that includes itself is caught as a
    // cycle.
    ctx.prefabStack.push_back(prefab.assetPath());
    std::unique_ptr<GameObject> root = SceneLoader::BuildPrefab(*prefab.data, ctx);
    // One reported error rejects the copy, even when a tree came out of it.
    if (!ctx.Ok() || !root) {
        ReportLoadErrors("template '" + prefab.assetPath() + "' not copied", ctx.errors);
        return nullptr;
    }
    return root;
}

GameObject* Runtime::Instantiate(const Prefab& prefab, Transform* parent) {
    return Adopt(BuildCopy(prefab), parent);
}

GameObject* Runtime::Instantiate(const Prefab& prefab, Vector3 position, float rotation, Transform* parent) {
    std::unique_ptr<GameObject> root = BuildCopy(prefab);
    if (!root) return nullptr;
    // Placed before its hooks run, so Awake sees where it stands.
    if (parent) {
        Affine2D inv;
        // A parent scaled to zero cannot be inverted; the position then stays as the template has
        // it.
        if (parent->World().Invert(inv)) {
            // Under an unrotated, unscaled parent at (10, 0, 1), the world position (12, 5, 3)
            // becomes (2, 5, 2) locally; z takes no part in the 2D transform and is just
            // subtracted.
            const Vector2 local = inv.Apply({position.x, position.y});
            root->transform().SetLocalPosition({local.x, local.y, position.z - parent->position().z});
        }
        root->transform().SetLocalRotation(rotation - parent->rotation());
    } else {
        root->transform().SetLocalPosition(position);
        root->transform().SetLocalRotation(rotation);
    }
    return Adopt(std::move(root), parent);
}

}  // namespace engine
