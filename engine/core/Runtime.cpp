#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

Runtime* gCurrent = nullptr;
int gHookDepth = 0;

// Runs a hook; an exception ends the hook, not the frame.
template <class Fn>
void Guard(const char* hook, Behaviour& b, Fn&& fn) {
    ++gHookDepth;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + b.DebugName() + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of " + b.DebugName() + " threw");
    }
    --gHookDepth;
}

void ReportLoadErrors(std::string_view what, const std::vector<LoadError>& errors) {
    if (errors.empty()) return;
    std::string line = std::string(what) + ": " + errors.front().ToString();
    if (errors.size() > 1) line += " (and " + std::to_string(errors.size() - 1) + " more problems)";
    Log::Error(line);
    for (size_t i = 1; i < errors.size() && i < 20; ++i) Log::Debug(errors[i].ToString());
}

// Template and scene paths named inside a document, so the worker can read them ahead.
void CollectAssetJsonPaths(const Json& doc, std::vector<std::string>& out) {
    if (doc.is_object()) {
        for (const auto& [key, value] : doc.items()) CollectAssetJsonPaths(value, out);
    } else if (doc.is_array()) {
        for (const auto& value : doc) CollectAssetJsonPaths(value, out);
    } else if (doc.is_string()) {
        const std::string& s = doc.get_ref<const std::string&>();
        if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0 && s.find('/') != std::string::npos)
            out.push_back(s);
    }
}

}  // namespace

struct Runtime::RoutineEntry {
    Ref<Behaviour> owner;
    Routine routine;
    std::int64_t startFrame = 0;
    bool stopped = false;
};

struct Runtime::PendingLoad {
    std::string sceneName;
    std::shared_ptr<AsyncOperation> op;
    std::thread worker;
    std::atomic<bool> finished{false};
    std::string error;  // written by the worker before `finished`
};

Runtime::Runtime(RuntimeSettings settings) : _settings(std::move(settings)) {
    if (gCurrent) Log::Error("a second runtime was created while one is running");
    gCurrent = this;
    _assets = std::make_unique<AssetDatabase>(_settings.assetRoot);
    if (_settings.project) {
        _project = *_settings.project;
    } else {
        std::string error;
        auto project = Project::Load(*_assets, error);
        if (project) {
            _project = std::move(*project);
        } else {
            Log::Error("cannot read the project settings: " + error);
            _project = Project::Default();
            _ok = false;
        }
    }
    Time::Reset(_project.fixedTimestep);
    Random::InitState(_settings.seed);
    _active = std::make_unique<Scene>("");
    _active->_loaded = true;
    _kept = std::make_unique<Scene>("DontDestroyOnLoad");
    _kept->_loaded = true;
}

Runtime::~Runtime() {
    Shutdown();
    if (_pendingLoad && _pendingLoad->worker.joinable()) _pendingLoad->worker.join();
    _graveyard.clear();
    _componentGraveyard.clear();
    _active.reset();
    _kept.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

Runtime& Runtime::Current() {
    if (!gCurrent) {
        Log::Error("no runtime is running");
        std::abort();
    }
    return *gCurrent;
}

bool Runtime::HasCurrent() { return gCurrent != nullptr; }

void Runtime::AddSystem(RuntimeSystem* system) {
    if (system && std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
}

void Runtime::RemoveSystem(RuntimeSystem* system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
}

// --- the frame ------------------------------------------------------------------------------

void Runtime::Step(float unscaledDeltaTime) {
    if (_shutDown) return;
    if (!std::isfinite(unscaledDeltaTime) || unscaledDeltaTime < 0.0f) unscaledDeltaTime = 0.0f;
    ++Time::_frameCount;
    Time::_unscaledDeltaTime = unscaledDeltaTime;
    Time::_deltaTime = unscaledDeltaTime * Time::_timeScale;
    Time::_unscaledTime += unscaledDeltaTime;
    Time::_time += Time::_deltaTime;
    for (RuntimeSystem* s : _systems) s->BeginFrame(unscaledDeltaTime);

    const double fixed = Time::_fixedDeltaTime;
    _accumulator += Time::_deltaTime;
    int steps = 0;
    while (_accumulator + 1e-9 >= fixed && steps < _settings.maxFixedStepsPerFrame) {
        FixedStep();
        _accumulator -= fixed;
        ++steps;
    }
    if (_accumulator >= fixed) _accumulator = std::fmod(_accumulator, fixed);  // too far behind: let it go

    FlushStart();
    ForEachLive(true, [](Behaviour& b) { Guard("Update", b, [&] { b.Update(); }); });
    ResumeRoutines(RoutineWait::NextFrame);
    for (RuntimeSystem* s : _systems) s->AfterUpdate(Time::_deltaTime);
    ForEachLive(true, [](Behaviour& b) { Guard("LateUpdate", b, [&] { b.LateUpdate(); }); });
    EndOfFrameWork();
    for (RuntimeSystem* s : _systems) s->EndOfFrame();
}

void Runtime::FixedStep() {
    ++_fixedSteps;
    Time::_fixedTime = static_cast<double>(_fixedSteps) * Time::_fixedDeltaTime;
    Time::_inFixedStep = true;
    FlushStart();
    ForEachLive(true, [](Behaviour& b) { Guard("FixedUpdate", b, [&] { b.FixedUpdate(); }); });
    ResumeRoutines(RoutineWait::FixedStep);
    for (RuntimeSystem* s : _systems) s->PhysicsStep(Time::_fixedDeltaTime);
    Time::_inFixedStep = false;
}

template <class Fn>
void Runtime::ForEachLive(bool startedOnly, Fn&& fn) {
    ++_iterating;
    const size_t count = _live.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _live[i];
        if (b && (!startedOnly || b->_started)) fn(*b);
    }
    --_iterating;
    CompactLive();
}

void Runtime::FlushStart() {
    for (int round = 0; round < 64 && !_startQueue.empty(); ++round) {
        std::vector<Ref<Behaviour>> queue;
        queue.swap(_startQueue);
        for (auto& ref : queue) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            b->_startQueued = false;
            if (b->_live && !b->_started) {
                b->_started = true;
                Guard("Start", *b, [&] { b->Start(); });
            }
        }
    }
}

void Runtime::EndOfFrameWork() {
    FlushDestroys();
    if (_pendingLoad && _settings.deterministicLoads && _pendingLoad->worker.joinable()) _pendingLoad->worker.join();
    if (_pendingLoad && _pendingLoad->finished.load()) {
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
        load->op->isDone = true;
    }
    SwitchToPendingScene();
    if (gHookDepth == 0) {
        _graveyard.clear();
        _componentGraveyard.clear();
    }
}

// --- lifecycle ------------------------------------------------------------------------------

void Runtime::UpdateBehaviour(Behaviour& b) {
    GameObject& go = b.gameObject();
    if (go.activeInHierarchy() && !b._awake && !b._destroyed) {
        b._awake = true;
        Guard("Awake", b, [&] { b.Awake(); });
    }
    const bool want = b._enabled && go.activeInHierarchy() && !b._destroyed && !go.IsDestroyed();
    if (want && !b._live) {
        b._live = true;
        AddLive(b);
        Guard("OnEnable", b, [&] { b.OnEnable(); });
        if (!b._started && !b._startQueued && b._live) {
            b._startQueued = true;
            _startQueue.emplace_back(&b);
        }
    } else if (!want && b._live) {
        b._live = false;
        RemoveLive(b);
        Guard("OnDisable", b, [&] { b.OnDisable(); });
    }
}

void Runtime::AddLive(Behaviour& b) {
    b._liveIndex = static_cast<std::int32_t>(_live.size());
    _live.push_back(&b);
}

void Runtime::RemoveLive(Behaviour& b) {
    if (b._liveIndex >= 0 && static_cast<size_t>(b._liveIndex) < _live.size() && _live[static_cast<size_t>(b._liveIndex)] == &b) {
        _live[static_cast<size_t>(b._liveIndex)] = nullptr;
        ++_liveHoles;
    }
    b._liveIndex = -1;
}

void Runtime::CompactLive() {
    if (_iterating > 0 || _liveHoles == 0) return;
    size_t out = 0;
    for (Behaviour* b : _live) {
        if (!b) continue;
        b->_liveIndex = static_cast<std::int32_t>(out);
        _live[out++] = b;
    }
    _live.resize(out);
    _liveHoles = 0;
}

size_t Runtime::LiveBehaviourCount() const { return _live.size() - _liveHoles; }

void Runtime::OnActiveChanged(const std::vector<GameObject*>& changed) {
    for (GameObject* go : changed) {
        if (!go->activeInHierarchy()) {
            for (const auto& c : go->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) StopRoutines(*b);
        }
        // Hooks may add components; index so that they are seen too.
        for (size_t i = 0; i < go->components().size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(go->components()[i].get())) UpdateBehaviour(*b);
    }
}

void Runtime::OnComponentAdded(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component); b && component.gameObject().activeInHierarchy())
        UpdateBehaviour(*b);
}

void Runtime::OnEnabledChanged(Behaviour& behaviour) {
    if (behaviour.gameObject().activeInHierarchy() || behaviour._live) UpdateBehaviour(behaviour);
}

void Runtime::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

void Runtime::DestroyLater(GameObject* object) {
    if (object && !object->IsDestroyed()) _destroyQueue.emplace_back(object);
}

void Runtime::DestroyLater(Component* component) {
    if (component && !component->_destroyed) _componentDestroyQueue.emplace_back(component);
}

void Runtime::DestroyNow(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(*object, subtree);
    for (GameObject* g : subtree) g->_destroyed = true;
    std::vector<GameObject*> changed;
    GameObject::SetHierarchyActive(*object, false, changed);
    OnActiveChanged(changed);
    for (GameObject* g : subtree)
        for (const auto& c : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_awake && !b->_destroyed) {
                b->_destroyed = true;
                Guard("OnDestroy", *b, [&] { b->OnDestroy(); });
            }
    for (GameObject* g : subtree) {
        for (const auto& c : g->components()) c->KillReferences();
        g->KillReferences();
    }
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
    if (owned) _graveyard.push_back(std::move(owned));
}

void Runtime::DestroyNow(Component* component) {
    if (!component || component->_destroyed) return;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        b->_destroyed = true;
        StopRoutines(*b);
        UpdateBehaviour(*b);
        if (b->_awake) Guard("OnDestroy", *b, [&] { b->OnDestroy(); });
    }
    component->_destroyed = true;
    component->KillReferences();
    auto& list = component->gameObject()._components;
    auto it = std::find_if(list.begin(), list.end(), [component](const auto& c) { return c.get() == component; });
    if (it != list.end()) {
        _componentGraveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

void Runtime::FlushDestroys() {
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

void Runtime::KeepAcrossLoads(GameObject* object) {
    GameObject* root = object;
    while (root->Parent()) root = root->Parent();
    if (root->scene() == _kept.get() || root->IsDestroyed()) return;
    if (!root->scene()) return;
    std::unique_ptr<GameObject> owned = root->scene()->TakeRoot(root);
    if (!owned) return;
    GameObject::SetSceneOfSubtree(*root, _kept.get());
    _kept->AddRoot(std::move(owned));
}

// --- routines -------------------------------------------------------------------------------

void Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.Valid()) return;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("a routine of " + owner.DebugName() + " was not started: its object is inactive");
        return;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner.Reset(&owner);
    entry->routine = std::move(routine);
    entry->startFrame = Time::_frameCount;
    bool running = false;
    Guard("routine", owner, [&] { running = entry->routine.Resume(); });
    if (running) _routines.push_back(std::move(entry));
}

void Runtime::StopRoutines(const Behaviour& owner) {
    for (auto& e : _routines)
        if (e->owner.Get() == &owner) e->stopped = true;
}

void Runtime::ResumeRoutines(RoutineWait wait) {
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* e = _routines[i].get();
        if (e->stopped) continue;
        Behaviour* owner = e->owner.Get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            e->stopped = true;
            continue;
        }
        if (e->routine.Waiting() != wait) continue;
        if (wait == RoutineWait::NextFrame && e->startFrame == Time::_frameCount) continue;
        bool running = false;
        Guard("routine", *owner, [&] { running = e->routine.Resume(); });
        if (!running) e->stopped = true;
    }
    std::erase_if(_routines, [](const auto& e) { return e->stopped; });
}

size_t Runtime::RoutineCount() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](const auto& e) { return !e->stopped; }));
}

// --- scenes ---------------------------------------------------------------------------------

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
    _pendingScene.reset();
    auto load = std::make_unique<PendingLoad>();
    load->sceneName = op->sceneName;
    load->op = op;
    PendingLoad* raw = load.get();
    AssetDatabase* assets = _assets.get();
    const std::string file = entry->file;
    load->worker = std::thread([raw, assets, file] {
        std::vector<std::string> queue{file};
        std::vector<std::string> seen;
        size_t done = 0;
        while (done < queue.size()) {
            const std::string path = queue[done];
            std::string error;
            auto doc = assets->LoadJson(path, error);
            if (!doc && done == 0) {
                raw->error = error;
                break;
            }
            if (doc) {
                std::vector<std::string> found;
                CollectAssetJsonPaths(*doc, found);
                for (auto& f : found)
                    if (std::find(queue.begin(), queue.end(), f) == queue.end()) queue.push_back(std::move(f));
            }
            ++done;
            raw->op->progress = 0.9f * static_cast<float>(done) / static_cast<float>(queue.size());
        }
        raw->finished = true;
    });
    _pendingLoad = std::move(load);
    return op;
}

void Runtime::SwitchToPendingScene() {
    if (!_pendingScene) return;
    const std::string name = std::move(*_pendingScene);
    _pendingScene.reset();
    LoadSceneNow(name);
}

void Runtime::UnloadScene(Scene& scene) {
    scene._loaded = false;
    std::vector<GameObject*> changed;
    for (const auto& root : scene.roots()) GameObject::SetHierarchyActive(*root, false, changed);
    OnActiveChanged(changed);
    std::vector<GameObject*> all;
    for (const auto& root : scene.roots()) CollectSubtree(*root, all);
    for (GameObject* g : all) {
        g->_destroyed = true;
        for (const auto& c : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_awake && !b->_destroyed) {
                b->_destroyed = true;
                Guard("OnDestroy", *b, [&] { b->OnDestroy(); });
            }
    }
    for (GameObject* g : all) {
        for (const auto& c : g->components()) c->KillReferences();
        g->KillReferences();
    }
    for (auto& root : scene._roots) _graveyard.push_back(std::move(root));
    scene._roots.clear();
}

void Runtime::ActivateRoots(Scene& scene) {
    scene._loaded = true;
    std::vector<GameObject*> changed;
    // Roots added by hooks while activating are activated by their own adoption.
    const size_t count = scene.roots().size();
    for (size_t i = 0; i < count; ++i) GameObject::SetHierarchyActive(*scene.roots()[i], true, changed);
    OnActiveChanged(changed);
}

void Runtime::SwitchTo(std::unique_ptr<Scene> next) {
    UnloadScene(*_active);
    std::unique_ptr<Scene> old = std::move(_active);
    _active = std::move(next);
    _active->_loaded = false;
    ActivateRoots(*_active);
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
    ctx.prefabStack.push_back(prefab.assetPath());
    std::unique_ptr<GameObject> root = SceneLoader::BuildPrefab(*prefab.data, ctx);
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
        if (parent->World().Invert(inv)) {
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

// --- app events -----------------------------------------------------------------------------

void Runtime::SendApplicationFocus(bool hasFocus) {
    ForEachLive(false, [hasFocus](Behaviour& b) { Guard("OnApplicationFocus", b, [&] { b.OnApplicationFocus(hasFocus); }); });
}

void Runtime::SendApplicationPause(bool paused) {
    ForEachLive(false, [paused](Behaviour& b) { Guard("OnApplicationPause", b, [&] { b.OnApplicationPause(paused); }); });
}

void Runtime::Shutdown() {
    if (_shutDown) return;
    ForEachLive(false, [](Behaviour& b) { Guard("OnApplicationQuit", b, [&] { b.OnApplicationQuit(); }); });
    _shutDown = true;
    _pendingScene.reset();
    UnloadScene(*_active);
    UnloadScene(*_kept);
    _routines.clear();
    _startQueue.clear();
    if (gHookDepth == 0) {
        _graveyard.clear();
        _componentGraveyard.clear();
    }
}

}  // namespace engine
