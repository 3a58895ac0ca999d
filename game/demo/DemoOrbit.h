#pragma once

#include "engine/core/AssetDatabase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

// The demo scene's busy object: circles its start point and sends off short-lived copies of a template.
class DemoOrbit : public engine::Behaviour {
    ENGINE_TYPE(DemoOrbit, engine::Behaviour)
public:
    int spawned() const { return _spawned; }

private:
    void Start() override;
    void Update() override;
    engine::Routine SpawnLoop();

    float _radius = 2.0f;
    float _degreesPerSecond = 90.0f;
    float _spawnEvery = 0.5f;
    float _lifetime = 1.0f;
    engine::Prefab* _template = nullptr;

    engine::Vector3 _centre;
    float _angle = 0.0f;
    int _spawned = 0;
};

// A copy sent off by the orbit: drifts up and removes itself after its time.
class DemoSpark : public engine::Behaviour {
    ENGINE_TYPE(DemoSpark, engine::Behaviour)
public:
    void Launch(float lifetime) { _lifetime = lifetime; }

private:
    void Update() override;
    float _speed = 1.5f;
    float _lifetime = 1.0f;
    float _lifetimeCurrent = 0.0f;
};

}  // namespace game
