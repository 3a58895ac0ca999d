/*
 * Moves an object around the point where it started while a coroutine launches copies of a
 * template from its current position. Each copy then runs on its own timer, set through Launch,
 * and destroys itself.
 */
#include "game/demo/DemoOrbit.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace game {

using engine::Time;

void DemoOrbit::Start() {
    // Taken before the first Update, which overwrites the position; read later, the centre would
    // drift with the orbit.
    _centre = transform().position();
    if (_template) StartCoroutine(SpawnLoop());
}

void DemoOrbit::Update() {
    _angle += _degreesPerSecond * Time::deltaTime();
    const float r = _angle * engine::Mathf::Deg2Rad;
    transform().SetPosition({_centre.x + _radius * std::cos(r), _centre.y + _radius * std::sin(r), _centre.z});
    transform().SetLocalRotation(_angle);
}

engine::Routine DemoOrbit::SpawnLoop() {
    float waited = 0.0f;
    while (true) {
        waited += Time::deltaTime();
        if (waited >= _spawnEvery) {
            // Subtracting keeps the remainder: with a gap of 0.5 and 0.52 waited, 0.02 counts
            // toward the next copy. A long frame still spawns one copy, and the surplus is worked
            // off in the following frames.
            waited -= _spawnEvery;
            if (engine::GameObject* copy = engine::Instantiate(*_template, transform().position(), 0.0f)) {
                if (auto* spark = copy->GetComponent<DemoSpark>()) spark->Launch(_lifetime);
                ++_spawned;
            }
        }
        co_await engine::NextFrame{};
    }
}

void DemoSpark::Update() {
    transform().Translate({0.0f, _speed * Time::deltaTime(), 0.0f});
    _lifetimeCurrent += Time::deltaTime();
    if (_lifetime < _lifetimeCurrent) engine::Object::Destroy(&gameObject());
}

ENGINE_REGISTER(DemoOrbit) {
    t.Field("_radius", &DemoOrbit::_radius)
        .Field("_degreesPerSecond", &DemoOrbit::_degreesPerSecond)
        .Field("_spawnEvery", &DemoOrbit::_spawnEvery)
        .Field("_lifetime", &DemoOrbit::_lifetime)
        .Field("_template", &DemoOrbit::_template);
}

ENGINE_REGISTER(DemoSpark) { t.Field("_speed", &DemoSpark::_speed); }

}  // namespace game
