/*
 * Plays the states of an AnimatorController on one object. Rebind loads the default parameter
 * values and enters the default state; each Update then moves the time on, fires the events
 * passed, takes at most one transition and writes the pose. Parameters set from outside, or by an
 * event, are read when the transition is picked. Event calls may rebind or destroy the animator,
 * so _generation is raised by Rebind and OnDestroy, and Update returns as soon as FireEvents
 * reports that its state is stale.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// A step longer than this many loops fires the events of the last ones only.
constexpr long long kMaxLoopsPerStep = 64;

const char* NameOf(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Int: return "an int";
        case AnimatorParameterType::Float: return "a float";
        case AnimatorParameterType::Bool: return "a bool";
        case AnimatorParameterType::Trigger: return "a trigger";
    }
    return "?";
}

}  // namespace

ENGINE_REGISTER(Animator) {
    t.Field("controller", &Animator::_controller)
        .Field("speed", &Animator::_speed)
        .Field("target", &Animator::_target)
        .Method("Rebind", &Animator::Rebind)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger);
}

// --- setup ----------------------------------------------------------------------------------

void Animator::SetController(AnimatorController* controller) {
    _controller = controller;
    Rebind();
}

void Animator::SetTarget(SpriteRenderer* target) {
    // Null means search again, as FindTarget only looks while no target is set; a target given
    // explicitly is not replaced by it.
    _target = target;
    if (!_target) FindTarget();
}

void Animator::FindTarget() {
    if (!_target) _target = GetComponentInChildren<SpriteRenderer>();
}

void Animator::Awake() {
    // A setter called before Awake has already bound the animator through EnsureBound. Rebinding
    // then would wipe the values it stored, so only the target is looked up.
    if (_state < 0) Rebind();
    else FindTarget();
}

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(*this);
}

void Animator::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Remove(*this);
}

void Animator::OnDestroy() { ++_generation; }

// Starts over, with values back at their defaults and the default state at time 0. The generation
// goes up first, so an Update that reached this through an event gives up instead of using the old
// state. _values ends up parallel to the controller's parameters, which lets one index serve both.
void Animator::Rebind() {
    ++_generation;
    FindTarget();
    _values.clear();
    if (!_controller) {
        _state = -1;
        _trackObjects.clear();
        return;
    }
    for (const AnimatorParameter& p : _controller->parameters) _values.push_back(p.defaultValue);
    EnterState(_controller->defaultState);
}

void Animator::EnsureBound() {
    if (_controller && _state < 0) Rebind();
}

// --- parameters -----------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& name, const std::string& message) const {
    // name is the key, so after one warning about it a different message under the same name is
    // dropped too. Callers add "path:" or "event:" to keep those apart from parameter names.
    if (std::find(_warned.begin(), _warned.end(), name) != _warned.end()) return;
    _warned.push_back(name);
    Log::Warning("Animator on " + gameObject().Path() + ": " + message);
}

int Animator::FindParameter(const std::string& name, AnimatorParameterType type) const {
    if (!_controller) {
        WarnOnce(name, "no controller, so no parameter '" + name + "'");
        return -1;
    }
    const int index = _controller->FindParameter(name);
    if (index < 0) {
        WarnOnce(name, "no parameter '" + name + "' in " + _controller->assetPath());
        return -1;
    }
    const AnimatorParameterType actual = _controller->parameters[static_cast<size_t>(index)].type;
    // A trigger can be used as a bool, but not the other way round: SetBool works on a trigger,
    // while SetTrigger on a bool warns and changes nothing.
    const bool fits = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!fits) {
        WarnOnce(name, "parameter '" + name + "' is " + NameOf(actual) + ", not " + NameOf(type));
        return -1;
    }
    return index;
}

AnimatorValue Animator::ValueOf(int parameter) const {
    const auto at = static_cast<size_t>(parameter);
    // The getters are const and cannot bind, so before the first bind _values is empty and the
    // controller's default answers.
    return at < _values.size() ? _values[at] : _controller->parameters[at].defaultValue;
}

void Animator::SetInteger(const std::string& name, int value) {
    EnsureBound();
    if (const int i = FindParameter(name, AnimatorParameterType::Int); i >= 0) _values[static_cast<size_t>(i)].intValue = value;
}

void Animator::SetFloat(const std::string& name, float value) {
    EnsureBound();
    if (const int i = FindParameter(name, AnimatorParameterType::Float); i >= 0)
        _values[static_cast<size_t>(i)].floatValue = value;
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureBound();
    if (const int i = FindParameter(name, AnimatorParameterType::Bool); i >= 0) _values[static_cast<size_t>(i)].boolValue = value;
}

void Animator::SetTrigger(const std::string& name) {
    EnsureBound();
    if (const int i = FindParameter(name, AnimatorParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)].boolValue = true;
}

void Animator::ResetTrigger(const std::string& name) {
    EnsureBound();
    if (const int i = FindParameter(name, AnimatorParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)].boolValue = false;
}

int Animator::GetInteger(const std::string& name) const {
    const int i = FindParameter(name, AnimatorParameterType::Int);
    return i >= 0 ? ValueOf(i).intValue : 0;
}

float Animator::GetFloat(const std::string& name) const {
    const int i = FindParameter(name, AnimatorParameterType::Float);
    return i >= 0 ? ValueOf(i).floatValue : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = FindParameter(name, AnimatorParameterType::Bool);
    return i >= 0 && ValueOf(i).boolValue;
}

// --- states ---------------------------------------------------------------------------------

const AnimatorState* Animator::CurrentState() const {
    if (!_controller || _state < 0 || static_cast<size_t>(_state) >= _controller->states.size()) return nullptr;
    return &_controller->states[static_cast<size_t>(_state)];
}

const std::string& Animator::GetCurrentStateName() const {
    static const std::string none;
    const AnimatorState* state = CurrentState();
    return state ? state->name : none;
}

bool Animator::IsInState(std::string_view name) const {
    const AnimatorState* state = CurrentState();
    return state && state->name == name;
}

// Resolves the tracks' paths once, so ApplyPose needs no search by name per frame; a child added
// later is not found until a state is entered again. Clearing _entered makes the next Update fire
// the events at time 0.
void Animator::EnterState(int state) {
    _state = state;
    _time = 0.0;
    _entered = false;
    const AnimatorState* s = CurrentState();
    const size_t tracks = s && s->clip ? s->clip->tracks.size() : 0;
    _trackObjects.resize(tracks);
    for (size_t i = 0; i < tracks; ++i) {
        const std::string& path = s->clip->tracks[i].path;
        if (path.empty()) {
            _trackObjects[i].Reset();
            continue;
        }
        Transform* found = transform().Find(path);
        _trackObjects[i].Reset(found ? &found->gameObject() : nullptr);
        if (!found) WarnOnce("path:" + path, "no child '" + path + "' for a track of state '" + s->name + "'");
    }
}

void Animator::Update(float dt) {
    EnsureBound();
    const AnimatorState* state = CurrentState();
    if (!state) return;
    if (!_entered) {
        _entered = true;
        // The range from 0 to 0 with its start included catches just the events at time 0, which
        // the half-open range of later steps leaves out.
        if (!FireEvents(0.0, 0.0, true)) return;
    }
    double step = static_cast<double>(dt) * std::max(_speed, 0.0f) * state->speed;
    // A step that is negative, infinite or NaN becomes 0, so time never runs backwards;
    // transitions and the pose are still handled.
    if (!std::isfinite(step) || step < 0.0) step = 0.0;
    const double from = _time;
    _time += step;
    if (step > 0.0 && !FireEvents(from, _time, false)) return;

    // Looked up after the events, so a trigger set by one can take effect in the same update.
    if (const AnimatorTransition* t = PickTransition(*state, from, _time)) {
        for (const AnimatorCondition& c : t->conditions)
            if (c.mode == AnimatorConditionMode::Trigger) _values[static_cast<size_t>(c.parameter)].boolValue = false;
        EnterState(t->to);
        // The entry events are fired right here, so the next Update must not fire them again. The
        // time past the transition is not carried over: the new state is posed at 0.
        _entered = true;
        if (!FireEvents(0.0, 0.0, true)) return;
    }
    ApplyPose();
}

// Events fire once for every time the clip passes them: in (from, to], or [from, to] when the
// state has just started, repeated per loop.
bool Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorState* state = CurrentState();
    const AnimationClip* clip = state ? state->clip : nullptr;
    if (!clip || clip->events.empty()) return true;
    // Excluding from stops an event on the border of two steps from firing twice: with steps (0,
    // 0.5] and (0.5, 1], an event at 0.5 belongs to the first.
    const auto inside = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    const double length = clip->length;
    if (!state->loop || length <= 0.0) {
        for (const AnimationEvent& e : clip->events)
            if (inside(e.time) && !FireEvent(e)) return false;
        return true;
    }
    // Event times are laid out per loop on the state's running time. For a clip of 1 second and a
    // step from 0.8 to 2.1, loops 0 to 2 are walked, and an event at 0.9 fires for 0.9 and 1.9.
    long long firstLoop = static_cast<long long>(std::floor(from / length));
    const long long lastLoop = static_cast<long long>(std::floor(to / length));
    if (lastLoop - firstLoop > kMaxLoopsPerStep) firstLoop = lastLoop - kMaxLoopsPerStep;
    for (long long loop = firstLoop; loop <= lastLoop; ++loop) {
        const double start = static_cast<double>(loop) * length;
        for (const AnimationEvent& e : clip->events)
            if (inside(start + e.time) && !FireEvent(e)) return false;
    }
    return true;
}

// Calls the method on every component of this object whose type has it. False when the call
// rebound, replaced or destroyed this animator: the rest of this update is then stale.
bool Animator::FireEvent(const AnimationEvent& event) {
    const std::uint32_t generation = _generation;
    GameObject& go = gameObject();
    bool received = false;
    bool stale = false;
    go.ForEachComponent([&](Component& component) {
        if (stale) return;
        const TypeInfo* type = component.Type();
        const MethodInfo* method = type ? type->FindMethod(event.method) : nullptr;
        if (!method) return;
        const auto receiver = std::find_if(event.receivers.begin(), event.receivers.end(),
                                           [&](const AnimationEventReceiver& r) { return r.method == method; });
        if (receiver == event.receivers.end()) return;
        received = true;
        try {
            method->invoke(component, method->HasParam() ? &receiver->arg : nullptr);
        } catch (const std::exception& e) {
            Log::Error("animation event " + event.method + " on " + component.DebugName() + " threw: " + e.what());
        } catch (...) {
            Log::Error("animation event " + event.method + " on " + component.DebugName() + " threw");
        }
        // Checked after the catch blocks, so a call that rebound the animator and then threw
        // counts as well.
        stale = generation != _generation || IsDestroyed();
    });
    if (stale) return false;
    if (!received) WarnOnce("event:" + event.method, "nothing on the object receives the event '" + event.method + "'");
    return true;
}

// exitTime counts in clip lengths. Without a clip, or with one of length 0, there is nothing to
// wait for. A state that does not loop, or an exit time above 1, only needs enough total time, so
// the answer stays true on later steps.
bool Animator::ExitTimeReached(const AnimatorState& state, const AnimatorTransition& t, double from, double to) {
    const double length = state.clip ? state.clip->length : 0.0;
    if (length <= 0.0) return true;
    const double e = t.exitTime;
    const double a = from / length, b = to / length;
    if (!state.loop || e > 1.0) return b + 1e-9 >= e;
    // A looping state comes by its exit point once per loop, at k + e (1: each loop's end).
    const double hi = b - e;
    if (hi < 0.0) return false;
    // first is the lowest loop whose exit point lies after the step's start. Take length 2, exit
    // time 0.75 and a step from 3.4 to 3.6: a is 1.7, b is 1.8, first is 1 and hi is 1.05, so the
    // point at 1.75 was passed. Using ceil at the very start lets an exit time of 0 count in the
    // first step.
    double first = from == 0.0 ? std::ceil(a - e) : std::floor(a - e) + 1.0;
    if (first < 0.0) first = 0.0;
    return first <= hi + 1e-9;
}

const AnimatorTransition* Animator::PickTransition(const AnimatorState& state, double from, double to) const {
    // The first transition in the order given by the controller that passes the tests wins. One
    // with no conditions passes on its exit time alone.
    for (const AnimatorTransition* t : _controller->TransitionsFrom(_state)) {
        // An any-state transition whose conditions stay true would otherwise restart its own
        // target state on every update.
        if (t->from == AnimatorTransition::kAnyState && t->to == _state && !t->canTransitionToSelf) continue;
        if (t->hasExitTime && !ExitTimeReached(state, *t, from, to)) continue;
        const bool holds = std::all_of(t->conditions.begin(), t->conditions.end(), [&](const AnimatorCondition& c) {
            return c.Holds(_values[static_cast<size_t>(c.parameter)]);
        });
        if (holds) return t;
    }
    return nullptr;
}

// --- pose -----------------------------------------------------------------------------------

void Animator::ApplyPose() {
    const AnimatorState* state = CurrentState();
    const AnimationClip* clip = state ? state->clip : nullptr;
    if (!clip) return;
    double local = _time;
    // _time keeps growing past the clip's end. A looping clip of 2 seconds at time 5 shows second
    // 1; one that does not loop holds at 2.
    if (clip->length <= 0.0f) local = 0.0;
    else if (state->loop) local = std::fmod(_time, static_cast<double>(clip->length));
    else local = std::min(_time, static_cast<double>(clip->length));
    const auto at = static_cast<float>(local);

    SpriteRenderer* sprite = target();
    if (sprite && !clip->frames.empty()) {
        Sprite* frame = clip->frames[static_cast<size_t>(clip->FrameAt(at))];
        if (sprite->sprite() != frame) sprite->SetSprite(frame);
    }
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        const AnimationTrack& track = clip->tracks[i];
        const std::array<float, 4> v = track.Sample(at);
        if (track.property == AnimatedProperty::Color) {
            if (sprite) sprite->SetColor({v[0], v[1], v[2], v[3]});
            continue;
        }
        GameObject* object = track.path.empty() ? &gameObject() : _trackObjects[i].Get();
        if (!object) continue;
        Transform& tr = object->transform();
        // Written only on change: a write raises hasChanged, which the physics watches.
        switch (track.property) {
            case AnimatedProperty::LocalPosition: {
                const Vector3 p = tr.localPosition();
                if (p.x != v[0] || p.y != v[1]) tr.SetLocalPosition({v[0], v[1], p.z});
                break;
            }
            case AnimatedProperty::LocalScale: {
                const Vector2 s = tr.localScale();
                if (s.x != v[0] || s.y != v[1]) tr.SetLocalScale({v[0], v[1]});
                break;
            }
            case AnimatedProperty::LocalRotation:
                if (tr.localRotation() != v[0]) tr.SetLocalRotation(v[0]);
                break;
            case AnimatedProperty::Color: break;
        }
    }
}

}  // namespace engine
