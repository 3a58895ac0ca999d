#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Project.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;

// A module that joins the frame at fixed points (physics, animation, drawing).
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    /// At the very start of a frame, before the fixed steps: input is handled here.
    virtual void BeginFrame(float /*unscaledDeltaTime*/) {}
    /// One physics step, after the fixed-step hooks and the routines waiting for it.
    virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
    /// After the frame updates and routines, before the late-frame hooks (animation).
    virtual void AfterUpdate(float /*deltaTime*/) {}
    /// After the late-frame hooks, destroys and any scene switch: draw here.
    virtual void EndOfFrame() {}
};

// Shared progress of a background scene load.
struct AsyncOperation {
    std::atomic<float> progress{0.0f};  // 0 to 1
    std::atomic<bool> isDone{false};
    bool failed = false;                // the scene could not be loaded; the old one stays
    std::string sceneName;
};

struct RuntimeSettings {
    std::filesystem::path assetRoot;
    std::optional<Project> project;  // read from assets/project.json when empty
    std::uint64_t seed = 0;
    int maxFixedStepsPerFrame = 5;   // catch-up cap after a long frame
    // Background loads finish at the end of the frame that asked for them (the worker is waited for),
    // so that headless runs, recordings and replays do not depend on thread timing.
    bool deterministicLoads = false;
};

// The runtime: scenes, the lifecycle, time and the frame loop. One at a time.
class Runtime {
public:
    explicit Runtime(RuntimeSettings settings);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // False when the project file could not be read (the error is logged).
    bool ok() const { return _ok; }
    const Project& project() const { return _project; }
    Project& project() { return _project; }
    AssetDatabase& assets() { return *_assets; }

    void AddSystem(RuntimeSystem* system);
    void RemoveSystem(RuntimeSystem* system);

    // One frame of the loop, given the real time it took.
    void Step(float unscaledDeltaTime);

    // --- scenes
    Scene& activeScene() { return *_active; }
    Scene& keptScene() { return *_kept; }
    // Loads now (the first scene, tools, tests). False and an error in the log if it cannot be.
    bool LoadSceneNow(std::string_view name);
    // Reads a scene's files and prepares the sprites and sounds they name, without building it:
    // a later load of it only takes them. Safe on any thread while the main thread goes on with
    // what touches no assets (the first scene is prepared while the window opens).
    void PrepareScene(std::string_view name);
    // Builds a scene from a document now, under the given name (tests, the validator).
    bool LoadSceneFromJson(const Json& doc, std::string_view name, std::string_view file = "<memory>");
    // Switches at the end of the current frame.
    void LoadScene(std::string_view name);
    // Reads the files on a worker thread, builds on the main thread, switches at the end of a frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    // Copies a template. nullptr (and an error in the log) when the template is broken.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Vector3 position, float rotation, Transform* parent = nullptr);
    // Places a fresh object in the active scene (or under parent) and runs its hooks if active.
    GameObject* Adopt(std::unique_ptr<GameObject> object, Transform* parent = nullptr);

    // --- app events
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    // Quit hooks, then every scene is unloaded with its disable and destroy hooks.
    void Shutdown();
    bool quitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }

    // --- lifecycle, for GameObject, Behaviour and Object
    void DestroyLater(GameObject* object);
    void DestroyLater(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void KeepAcrossLoads(GameObject* object);
    void StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutines(const Behaviour& owner);
    void OnActiveChanged(const std::vector<GameObject*>& changed);
    void OnComponentAdded(Component& component);
    void OnEnabledChanged(Behaviour& behaviour);

    size_t LiveBehaviourCount() const;
    size_t RoutineCount() const;
    bool SceneSwitchPending() const { return _pendingScene.has_value(); }
    // The scene LoadScene asked for, to be switched to at the end of this frame; empty when none.
    std::string_view PendingSceneName() const { return _pendingScene ? std::string_view(*_pendingScene) : std::string_view(); }

private:
    friend class GameObject;
    struct RoutineEntry;
    struct PendingLoad;

    // frame loop (RuntimeFrame.cpp)
    void FixedStep();
    void EndOfFrameWork();
    // activation and the live list (RuntimeActivation.cpp)
    void UpdateBehaviour(Behaviour& b);
    void AddLive(Behaviour& b);
    void RemoveLive(Behaviour& b);
    void CompactLive();
    void FlushStart();
    template <class Fn>
    void ForEachLive(bool startedOnly, Fn&& fn, std::uint8_t frameHook = 0);
    void ActivateRoots(Scene& scene);
    // destroying (RuntimeDestroy.cpp)
    void FlushDestroys();
    void RunDestroyHooks(const std::vector<GameObject*>& objects);
    void Bury(std::unique_ptr<GameObject> object);
    void Bury(std::unique_ptr<Component> component);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    // routines (RuntimeRoutines.cpp)
    void ResumeRoutines(RoutineWait wait);
    void StopAllRoutines();
    void SweepRoutines();
    // scenes (RuntimeScenes.cpp)
    void FinishBackgroundLoad();
    void SwitchToPendingScene();
    void SwitchTo(std::unique_ptr<Scene> next);
    void UnloadScene(Scene& scene);
    std::unique_ptr<Scene> BuildScene(std::string_view name, std::vector<LoadError>& errors);
    std::unique_ptr<GameObject> BuildCopy(const Prefab& prefab);

    RuntimeSettings _settings;
    bool _ok = true;
    Project _project;
    std::unique_ptr<AssetDatabase> _assets;
    std::vector<RuntimeSystem*> _systems;

    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _kept;
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;

    // A live behaviour with its FrameHook bits beside it, so that a frame walk reads the list
    // alone for the many that leave its hook empty.
    struct LiveEntry {
        Behaviour* behaviour = nullptr;  // null: a disabled one left a hole until the sweep
        std::uint8_t frameHooks = 0;
    };
    std::vector<LiveEntry> _live;
    size_t _liveHoles = 0;
    int _liveWalking = 0;
    std::uint32_t _liveEpoch = 0;  // counts sweeps: a kept place is good until the next
    std::vector<Ref<Behaviour>> _startQueue;
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    int _routineWalking = 0;

    std::optional<std::string> _pendingScene;
    std::shared_ptr<AsyncOperation> _pendingOp;
    std::unique_ptr<PendingLoad> _pendingLoad;

    double _accumulator = 0.0;
    std::int64_t _fixedSteps = 0;
    bool _quitRequested = false;
    bool _shutDown = false;
};

// The scene services the game calls.
class SceneManager {
public:
    static void LoadScene(std::string_view name) { Runtime::Current().LoadScene(name); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
        return Runtime::Current().LoadSceneAsync(name);
    }
    static Scene& GetActiveScene() { return Runtime::Current().activeScene(); }
};

// Copies a template into the active scene; see Runtime::Instantiate.
inline GameObject* Instantiate(const Prefab& prefab, Vector3 position, float rotation,
                               Transform* parent = nullptr) {
    return Runtime::Current().Instantiate(prefab, position, rotation, parent);
}
inline GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return Runtime::Current().Instantiate(prefab, parent);
}

}  // namespace engine
