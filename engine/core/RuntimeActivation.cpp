#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeParts.h"

namespace engine {

void Runtime::UpdateBehaviour(Behaviour& b) {
    GameObject& go = b.gameObject();
    if (go.activeInHierarchy() && !b._awake && !b._destroyed) {
        b._awake = true;
        // A class that registers no type of its own may fill in any hook.
        const TypeInfo* type = b.Type();
        b._frameHooks = type && type->cppType == typeid(b) ? type->frameHooks : std::uint8_t{kAllFrameHooks};
        hooks::Run("Awake", b, [&] { b.Awake(); });
    }
    const bool want = b._enabled && go.activeInHierarchy() && !b._destroyed && !go.IsDestroyed();
    if (want && !b._live) {
        b._live = true;
        AddLive(b);
        hooks::Run("OnEnable", b, [&] { b.OnEnable(); });
        if (!b._started && !b._startQueued && b._live) {
            b._startQueued = true;
            _startQueue.emplace_back(&b);
        }
    } else if (!want && b._live) {
        b._live = false;
        RemoveLive(b);
        hooks::Run("OnDisable", b, [&] { b.OnDisable(); });
    }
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
                hooks::Run("Start", *b, [&] { b->Start(); });
            }
        }
    }
}

// --- the live list: removal leaves a hole that the sweep after a walk closes --------------------

void Runtime::AddLive(Behaviour& b) {
    // Enabled again before the sweep: back into its own place, so that a walk still to reach it
    // calls it this time, and one that passed it does not call it twice.
    const auto slot = static_cast<size_t>(b._liveIndex);
    if (b._liveIndex >= 0 && b._liveEpoch == _liveEpoch && slot < _live.size() && !_live[slot].behaviour) {
        _live[slot] = {&b, b._frameHooks};
        --_liveHoles;
        return;
    }
    b._liveIndex = static_cast<std::int32_t>(_live.size());
    b._liveEpoch = _liveEpoch;
    _live.push_back({&b, b._frameHooks});
}

void Runtime::RemoveLive(Behaviour& b) {
    const auto slot = static_cast<size_t>(b._liveIndex);
    if (b._liveIndex >= 0 && b._liveEpoch == _liveEpoch && slot < _live.size() && _live[slot].behaviour == &b) {
        _live[slot] = {};
        ++_liveHoles;
    }
}

void Runtime::CompactLive() {
    if (_liveWalking > 0 || _liveHoles == 0) return;
    ++_liveEpoch;  // the places kept by the disabled are gone
    size_t out = 0;
    for (const LiveEntry& entry : _live) {
        Behaviour* b = entry.behaviour;
        if (!b) continue;
        b->_liveIndex = static_cast<std::int32_t>(out);
        b->_liveEpoch = _liveEpoch;
        _live[out++] = entry;
    }
    _live.resize(out);
    _liveHoles = 0;
}

size_t Runtime::LiveBehaviourCount() const { return _live.size() - _liveHoles; }

// --- activation --------------------------------------------------------------------------------

void Runtime::OnActiveChanged(const std::vector<GameObject*>& changed) {
    // The watchers hear of the top of each changed subtree: the first, and each scene root.
    for (size_t i = 0; i < changed.size(); ++i)
        if (i == 0 || !changed[i]->Parent()) GameObject::NotifyWatchers(*changed[i]);
    for (GameObject* go : changed) {
        if (!go->activeInHierarchy())
            go->ForEachComponent([this](Component& c) {
                if (auto* b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
            });
        // A component added by one of these hooks is woken by its own adding.
        go->ForEachComponent([this](Component& c) {
            if (auto* b = dynamic_cast<Behaviour*>(&c)) UpdateBehaviour(*b);
        });
    }
}

void Runtime::OnComponentAdded(Component& component) {
    if (component.gameObject().activeInHierarchy()) GameObject::NotifyWatchers(component.gameObject());
    if (auto* b = dynamic_cast<Behaviour*>(&component); b && component.gameObject().activeInHierarchy())
        UpdateBehaviour(*b);
}

void Runtime::OnEnabledChanged(Behaviour& behaviour) {
    if (behaviour.gameObject().activeInHierarchy() || behaviour._live) UpdateBehaviour(behaviour);
}

void Runtime::ActivateRoots(Scene& scene) {
    scene._loaded = true;
    std::vector<GameObject*> changed;
    // Marking runs no hook, so the root list holds still; roots that hooks add are activated by
    // their own adoption.
    for (const auto& root : scene.roots()) GameObject::SetHierarchyActive(*root, true, changed);
    OnActiveChanged(changed);
}

}  // namespace engine
