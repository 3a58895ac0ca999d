/*
 * Behaviours that tests attach to objects to watch the engine at work. One kind logs its hook
 * calls to a journal shared by all instances and can then hand control to the test; another holds
 * fields of many kinds for the scene reader to fill. Their small methods serve as targets for
 * bound events and change state that a test can read back.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace test {

// Records every hook it receives as "name:Hook" into one shared journal.
class Probe : public engine::Behaviour {
    ENGINE_TYPE(Probe, engine::Behaviour)
public:
    static std::vector<std::string>& Journal();
    std::string label = "probe";
    int counter = 0;
    std::function<void(Probe&, const char* hook)> onHook;  // lets a test act inside a hook

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Bump() { ++counter; }
    void Add(int n) { counter += n; }
    void SetLabel(std::string value) { label = std::move(value); }

private:
    // The entry goes in before the callback runs, so a callback finds its own hook already in the
    // journal. The label is read at each call: a probe labelled "bullet" writes "bullet:Awake",
    // and SetLabel changes later entries only.
    void Note(const char* hook) {
        Journal().push_back(label + ":" + hook);
        if (onHook) onHook(*this, hook);
    }
};

// An interface for search tests.
class ITestMarker {
public:
    virtual ~ITestMarker() = default;
    virtual int Mark() const = 0;
};

class MarkedProbe : public Probe, public ITestMarker {
    ENGINE_TYPE(MarkedProbe, Probe)
public:
    int Mark() const override { return mark; }
    int mark = 7;
};

}  // namespace test

#include "engine/core/AssetDatabase.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Project.h"

namespace test {

enum class Flavour { Plain = 0, Sweet = 1, Sour = 2 };

// One field of every kind a scene file can set.
class Fields : public engine::Behaviour {
    ENGINE_TYPE(Fields, engine::Behaviour)
public:
    int number = 0;
    float ratio = 0.0f;
    bool flag = false;
    std::string text;
    engine::Vector2 offset;
    engine::Color tint;
    Flavour flavour = Flavour::Plain;
    engine::LayerMask mask;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> probe;
    // Null until a scene or TakeTemplate sets it; this class never deletes it.
    engine::Prefab* templ = nullptr;
    std::vector<engine::Ref<engine::GameObject>> list;
    engine::BoundEvent<> onPlain;
    engine::BoundEvent<int> onNumber;
    engine::BoundEvent<Flavour> onFlavour;

    void TakeFlavour(Flavour f) { flavour = f; }
    void TakeTemplate(engine::Prefab* p) { templ = p; }
    void TakeTarget(engine::Ref<engine::GameObject> t) { target = t; }
};

}  // namespace test
