/*
 * Turns a JSON description of an animation state machine into a checked, ready-to-run controller,
 * and evaluates the conditions on its transitions. Parsing goes from parameters to states to the
 * default state to transitions, because each later part refers to earlier ones by name and stores
 * the index it finds. Problems are gathered in one LoadContext rather than stopping at the first,
 * and a single error means that no controller is returned. Once everything has passed, the
 * transitions are sorted into one list per state, so that a running animator can ask for the
 * candidates of its current state directly. A loader registered at start-up connects all this to
 * the asset database for files under anim/.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimationFileReader.h"
#include "engine/core/AssetDatabase.h"

namespace engine {
namespace {

// Pairs the word used in controller files with its type. The table is read both ways: word to type
// when parameters are loaded, type to word in error messages. Words match exactly, so "Int" is not
// "int".
struct TypeName {
    const char* name;
    AnimatorParameterType type;
};
constexpr TypeName kTypes[] = {{"int", AnimatorParameterType::Int},
                               {"float", AnimatorParameterType::Float},
                               {"bool", AnimatorParameterType::Bool},
                               {"trigger", AnimatorParameterType::Trigger}};

const char* NameOf(AnimatorParameterType type) {
    for (const TypeName& t : kTypes)
        if (t.type == type) return t.name;
    // Reached only by a value outside the table, so a new parameter type needs an entry there as
    // well.
    return "?";
}

struct ModeName {
    const char* name;
    AnimatorConditionMode mode;
};
// ReadCondition looks modes up here by exact spelling. Being in the table only makes a mode known;
// whether it suits the parameter's type is decided by ModeFits.
constexpr ModeName kModes[] = {{"Equals", AnimatorConditionMode::Equals}, {"NotEquals", AnimatorConditionMode::NotEquals},
                               {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
                               {"True", AnimatorConditionMode::True},       {"False", AnimatorConditionMode::False},
                               {"Trigger", AnimatorConditionMode::Trigger}};

// The modes each parameter type allows, for checks and for the error text.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Int: return mode == M::Equals || mode == M::NotEquals || mode == M::Greater || mode == M::Less;
        // Floats have no equality modes, so "Equals" on a float parameter is refused at load.
        // Holds relies on this: its equality cases compare the int members only.
        case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Bool: return mode == M::True || mode == M::False;
        case AnimatorParameterType::Trigger: return mode == M::Trigger;
    }
    return false;
}

// Wording for the error that ReadCondition reports after ModeFits refuses a mode. The two switches
// must be changed together, or the message will recommend modes that are rejected.
const char* ModesOf(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Int: return "Equals, NotEquals, Greater or Less";
        case AnimatorParameterType::Float: return "Greater or Less";
        case AnimatorParameterType::Bool: return "True or False";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "";
}

// Shared by parameters and states. An empty name counts as an error of its own, and ReadStates
// uses the empty string as the sign of a state that has no usable name.
bool ReadName(const Json& v, std::string& out, LoadContext& ctx) {
    if (!AnimationFileReader::ReadRequired(v, "name", out, ctx)) return false;
    if (out.empty()) {
        LoadContext::Enter at(ctx, "name");
        ctx.Error("a name must not be empty");
        return false;
    }
    return true;
}

// Reads a list key; false (with an error) when it is there but not a list.
const Json* ListAt(const Json& doc, const char* key, bool required, LoadContext& ctx) {
    // A missing optional key gives nullptr without an error, so the caller just skips that part. A
    // missing required key or a value of the wrong kind also gives nullptr, but leaves an error in
    // ctx that makes Parse fail.
    if (!doc.contains(key)) {
        if (required) ctx.Error(std::string("missing \"") + key + "\"");
        return nullptr;
    }
    const Json& list = doc[key];
    if (!list.is_array()) {
        LoadContext::Enter at(ctx, key);
        ctx.Error("expected a list, found " + JsonTypeName(list));
        return nullptr;
    }
    return &list;
}

}  // namespace

// The mode decides which member of the value is read, so value must belong to the parameter this
// condition was loaded for. Testing a trigger does not clear it; that is left to the caller.
bool AnimatorCondition::Holds(const AnimatorValue& value) const {
    switch (mode) {
        case AnimatorConditionMode::Equals: return value.intValue == threshold.intValue;
        case AnimatorConditionMode::NotEquals: return value.intValue != threshold.intValue;
        case AnimatorConditionMode::Greater:
            // Greater and Less serve two types, so the type copied from the parameter picks the
            // member. Both are strict: with an int threshold of 3, Greater fails at 3 and holds at
            // 4.
            return type == AnimatorParameterType::Float ? value.floatValue > threshold.floatValue
                                                        : value.intValue > threshold.intValue;
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float ? value.floatValue < threshold.floatValue
                                                        : value.intValue < threshold.intValue;
        case AnimatorConditionMode::True:
        case AnimatorConditionMode::Trigger: return value.boolValue;
        case AnimatorConditionMode::False: return !value.boolValue;
    }
    return false;
}

// The index found here is what conditions store, so parameters must keep their order once the
// conditions have been read.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Transitions and defaultState store this index. During loading it sees only the states added so
// far, which is how ReadState notices a second state of the same name.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::ReadParameters(const Json& list, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "parameters");
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        const Json& v = list[i];
        if (!AnimationFileReader::CheckObject(v, {"name", "type", "default"}, "a parameter", ctx)) {
            ok = false;
            // A bad entry is skipped and the loop goes on, so one load reports the problems of all
            // parameters. Skipped entries are not added, so a condition that names one is reported
            // as unknown too.
            continue;
        }
        AnimatorParameter p;
        std::string typeName;
        if (!ReadName(v, p.name, ctx) || !AnimationFileReader::ReadRequired(v, "type", typeName, ctx)) {
            ok = false;
            continue;
        }
        const TypeName* type = nullptr;
        for (const TypeName& t : kTypes)
            if (typeName == t.name) type = &t;
        if (!type) {
            LoadContext::Enter t(ctx, "type");
            ctx.Error("unknown parameter type '" + typeName + "' (one of: int, float, bool, trigger)");
            ok = false;
            continue;
        }
        p.type = type->type;
        // Only accepted parameters are searched, so the first of two equal names stays and the
        // later one gets the error.
        if (FindParameter(p.name) >= 0) {
            LoadContext::Enter n(ctx, "name");
            ctx.Error("a second parameter named '" + p.name + "'");
            ok = false;
            continue;
        }
        bool valueOk = true;
        // The type has to be known by now, since it decides which member "default" fills and what
        // kind of value is accepted.
        switch (p.type) {
            case AnimatorParameterType::Int:
                valueOk = AnimationFileReader::ReadOptional(v, "default", p.defaultValue.intValue, ctx);
                break;
            case AnimatorParameterType::Float:
                valueOk = AnimationFileReader::ReadOptional(v, "default", p.defaultValue.floatValue, ctx);
                break;
            case AnimatorParameterType::Bool:
                valueOk = AnimationFileReader::ReadOptional(v, "default", p.defaultValue.boolValue, ctx);
                break;
            case AnimatorParameterType::Trigger:
                if (v.contains("default")) {
                    LoadContext::Enter d(ctx, "default");
                    ctx.Error("a trigger has no default: it starts unset");
                    valueOk = false;
                }
                break;
        }
        if (!valueOk) {
            ok = false;
            continue;
        }
        parameters.push_back(std::move(p));
    }
    return ok;
}

// Fills state as far as it can even when it returns false, because ReadStates may still keep a
// broken state for its name. Only a value of the wrong shape or an unusable name ends the reading
// early.
bool AnimatorController::ReadState(const Json& v, AnimatorState& state, LoadContext& ctx) {
    if (!AnimationFileReader::CheckObject(v, {"name", "clip", "speed", "loop"}, "a state", ctx)) return false;
    if (!ReadName(v, state.name, ctx)) return false;
    bool ok = true;
    // The name check does not return, so speed, loop and clip are still checked and their errors
    // appear in the same load.
    if (state.name == kAnyStateName) {
        LoadContext::Enter at(ctx, "name");
        ctx.Error("'Any State' is reserved for transitions from every state");
        ok = false;
    } else if (FindState(state.name) >= 0) {
        LoadContext::Enter at(ctx, "name");
        ctx.Error("a second state named '" + state.name + "'");
        ok = false;
    }
    // The reader stands before "&& ok" on purpose: the other way round, an earlier error would
    // short-circuit the call and hide problems in this key.
    ok = AnimationFileReader::ReadNonNegative(v, "speed", state.speed, false, false, ctx) && ok;
    ok = AnimationFileReader::ReadOptional(v, "loop", state.loop, ctx) && ok;
    if (v.contains("clip")) {
        LoadContext::Enter at(ctx, "clip");
        const Json& clip = v["clip"];
        // A string names a clip file, which the asset database loads and this controller does not
        // take ownership of. An object is a clip written in place, which the controller owns.
        if (clip.is_string()) {
            std::string error;
            state.clip = ctx.assets.Load<AnimationClip>(clip.get<std::string>(), error);
            if (!state.clip) {
                ctx.Error("clip file: " + error);
                ok = false;
            }
        } else if (clip.is_object()) {
            auto own = AnimationClip::Read(clip, ctx);
            if (own) {
                // The raw pointer is taken before the move. It stays valid when _inlineClips grows
                // or the state is moved into the list, because only the unique_ptr changes place
                // and not the clip itself.
                state.clip = own.get();
                _inlineClips.push_back(std::move(own));
            } else {
                ok = false;
            }
        } else {
            ctx.Error("expected a clip (an object) or a clip file path, found " + JsonTypeName(clip));
            ok = false;
        }
    }
    return ok;
}

bool AnimatorController::ReadStates(const Json& list, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "states");
    if (list.empty()) {
        ctx.Error("a controller needs at least one state");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        AnimatorState state;
        // A broken state still takes its place, so that transitions naming it do not pile up errors.
        ok = ReadState(list[i], state, ctx) && ok;
        // A name that is already present is not added again, so indices found by name keep
        // pointing to the first state. The test also has to come after ReadState, which would
        // otherwise take the state for its own duplicate.
        if (!state.name.empty() && FindState(state.name) < 0) states.push_back(std::move(state));
    }
    return ok;
}

// Needs the complete parameter list: it stores the parameter's index and copies its type, so that
// Holds can work without the controller.
bool AnimatorController::ReadCondition(const Json& v, AnimatorCondition& condition, LoadContext& ctx) {
    if (!AnimationFileReader::CheckObject(v, {"parameter", "mode", "value"}, "a condition", ctx)) return false;
    std::string name, modeName;
    if (!AnimationFileReader::ReadRequired(v, "parameter", name, ctx)) return false;
    condition.parameter = FindParameter(name);
    if (condition.parameter < 0) {
        LoadContext::Enter at(ctx, "parameter");
        ctx.Error("unknown parameter '" + name + "'");
        return false;
    }
    const AnimatorParameter& p = parameters[static_cast<size_t>(condition.parameter)];
    condition.type = p.type;
    if (!AnimationFileReader::ReadRequired(v, "mode", modeName, ctx)) return false;
    const ModeName* mode = nullptr;
    for (const ModeName& m : kModes)
        if (modeName == m.name) mode = &m;
    // One message covers both cases. "True" on an int parameter hp gives "mode 'True' for int
    // parameter 'hp' (use Equals, NotEquals, Greater or Less)"; a word missing from the table
    // starts with "unknown mode" instead.
    if (!mode || !ModeFits(p.type, mode->mode)) {
        LoadContext::Enter at(ctx, "mode");
        ctx.Error(std::string(mode ? "mode '" : "unknown mode '") + modeName + "' for " + NameOf(p.type) +
                  " parameter '" + p.name + "' (use " + ModesOf(p.type) + ")");
        return false;
    }
    condition.mode = mode->mode;
    // Number conditions must have a value to compare with. For bool and trigger the mode is the
    // whole test, so a value is refused rather than ignored.
    switch (p.type) {
        case AnimatorParameterType::Int:
            return AnimationFileReader::ReadRequired(v, "value", condition.threshold.intValue, ctx);
        case AnimatorParameterType::Float:
            return AnimationFileReader::ReadRequired(v, "value", condition.threshold.floatValue, ctx);
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            if (v.contains("value")) {
                LoadContext::Enter at(ctx, "value");
                ctx.Error(std::string("a ") + NameOf(p.type) + " condition takes no value: the mode says it");
                return false;
            }
            return true;
    }
    return false;
}

bool AnimatorController::ReadTransition(const Json& v, AnimatorTransition& t, LoadContext& ctx) {
    if (!AnimationFileReader::CheckObject(
            v, {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"}, "a transition", ctx))
        return false;
    bool ok = true;
    std::string from, to;
    if (AnimationFileReader::ReadRequired(v, "from", from, ctx)) {
        t.from = from == kAnyStateName ? AnimatorTransition::kAnyState : FindState(from);
        // The test compares the name as well as the index, because FindState's -1 for "not found"
        // equals kAnyState. Without the error, a misspelt state would turn into a transition from
        // every state.
        if (from != kAnyStateName && t.from < 0) {
            LoadContext::Enter at(ctx, "from");
            ctx.Error("unknown state '" + from + "'");
            ok = false;
        }
    } else {
        ok = false;
    }
    if (AnimationFileReader::ReadRequired(v, "to", to, ctx)) {
        t.to = FindState(to);
        if (t.to < 0) {
            LoadContext::Enter at(ctx, "to");
            ctx.Error(to == kAnyStateName ? "a transition cannot lead to 'Any State'" : "unknown state '" + to + "'");
            ok = false;
        }
    } else {
        ok = false;
    }
    ok = AnimationFileReader::ReadOptional(v, "hasExitTime", t.hasExitTime, ctx) && ok;
    // hasExitTime must have been read first. An exitTime without it would have no effect, so it is
    // reported instead of being dropped silently.
    if (v.contains("exitTime") && !t.hasExitTime) {
        LoadContext::Enter at(ctx, "exitTime");
        ctx.Error("an exitTime needs \"hasExitTime\": true");
        ok = false;
    } else {
        ok = AnimationFileReader::ReadNonNegative(v, "exitTime", t.exitTime, false, false, ctx) && ok;
    }
    if (t.hasExitTime && from == kAnyStateName) {
        LoadContext::Enter at(ctx, "hasExitTime");
        ctx.Error("a transition from 'Any State' has no exit time: it has no clip of its own");
        ok = false;
    }
    ok = AnimationFileReader::ReadOptional(v, "canTransitionToSelf", t.canTransitionToSelf, ctx) && ok;
    if (v.contains("canTransitionToSelf") && from != kAnyStateName) {
        LoadContext::Enter at(ctx, "canTransitionToSelf");
        ctx.Error("only a transition from 'Any State' takes canTransitionToSelf");
        ok = false;
    }
    // A "conditions" value that is not a list leaves ok unchanged, but ListAt has already recorded
    // the error, and that is enough for Parse to reject the controller.
    if (const Json* list = ListAt(v, "conditions", false, ctx)) {
        LoadContext::Enter at(ctx, "conditions");
        for (size_t i = 0; i < list->size(); ++i) {
            LoadContext::Enter item(ctx, i);
            AnimatorCondition condition;
            if (ReadCondition((*list)[i], condition, ctx)) t.conditions.push_back(condition);
            else ok = false;
        }
    }
    // Checked only while ok holds, so a transition whose one condition failed to load is not also
    // blamed for having none.
    if (ok && t.conditions.empty() && !t.hasExitTime) {
        ctx.Error("a transition needs a condition or an exit time, or it would fire on every frame");
        ok = false;
    }
    return ok;
}

bool AnimatorController::ReadTransitions(const Json& list, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "transitions");
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        AnimatorTransition t;
        if (ReadTransition(list[i], t, ctx)) transitions.push_back(std::move(t));
        else ok = false;
    }
    return ok;
}

// Must run after the last change to transitions, since the lists hold pointers into that vector
// and a reallocation would leave them dangling. Going through transitions in the outer loop keeps
// file order in each list. With three states and the transitions 0 to 1, Any State to 2 and 1 to
// 0, state 0 gets the first two, state 1 the last two and state 2 only the middle one.
void AnimatorController::IndexTransitions() {
    // Gives every state a list, even an empty one, so TransitionsFrom can index with any valid
    // state.
    _transitionsFrom.assign(states.size(), {});
    for (const AnimatorTransition& t : transitions)
        for (size_t s = 0; s < states.size(); ++s)
            if (t.from == AnimatorTransition::kAnyState || t.from == static_cast<int>(s))
                _transitionsFrom[s].push_back(&t);
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(AssetDatabase& db, const Json& doc,
                                                              std::string_view file, std::vector<LoadError>& errors) {
    LoadContext ctx(db);
    ctx.file = std::string(file);
    auto controller = std::make_unique<AnimatorController>();
    if (AnimationFileReader::CheckObject(doc, {"parameters", "states", "defaultState", "transitions"},
                                         "a controller", ctx)) {
        // The results of the Read calls are not needed here: each failure has left an error in
        // ctx, and the error list alone decides the outcome below. The calls follow this order
        // whatever the order of keys in the document.
        if (const Json* list = ListAt(doc, "parameters", false, ctx)) controller->ReadParameters(*list, ctx);
        if (const Json* list = ListAt(doc, "states", true, ctx)) controller->ReadStates(*list, ctx);
        std::string defaultName;
        if (AnimationFileReader::ReadRequired(doc, "defaultState", defaultName, ctx)) {
            controller->defaultState = controller->FindState(defaultName);
            if (controller->defaultState < 0) {
                LoadContext::Enter at(ctx, "defaultState");
                ctx.Error("unknown state '" + defaultName + "'");
            }
        }
        if (const Json* list = ListAt(doc, "transitions", false, ctx)) controller->ReadTransitions(*list, ctx);
    }
    // Replaces whatever the caller had in errors, so the list is empty after a successful parse.
    errors = std::move(ctx.errors);
    if (!errors.empty()) return nullptr;
    controller->IndexTransitions();
    return controller;
}

namespace {

std::unique_ptr<Asset> LoadControllerFile(AssetDatabase& db, const std::filesystem::path&, std::string_view relative,
                                          std::string& error) {
    // The folder is checked before anything is read, so a path outside anim/ fails with its own
    // message.
    if (!AnimationFileReader::IsAnimationPath(relative)) {
        error = "asset path '" + ShownInput(relative) + "': animator controllers live in anim/";
        return nullptr;
    }
    auto doc = db.LoadJson(relative, error);
    if (!doc) return nullptr;
    std::vector<LoadError> errors;
    auto controller = AnimatorController::Parse(db, *doc, relative, errors);
    // The loader interface carries a single string, so the list of problems is joined into one.
    // The null controller is then returned as the sign of failure.
    if (!controller) error = AnimationFileReader::JoinErrors(errors);
    return controller;
}

// Initialising this constant runs the registration during static initialisation, without a call
// from elsewhere; the value itself is not used. The asset database's registration functions must
// therefore work that early.
[[maybe_unused]] const bool controllerLoader = [] {
    AssetDatabase::RegisterLoader(typeid(AnimatorController), "animator controller", {".json"}, LoadControllerFile);
    AssetDatabase::RegisterFolder("anim/", typeid(AnimatorController));
    return true;
}();

}  // namespace

}  // namespace engine
