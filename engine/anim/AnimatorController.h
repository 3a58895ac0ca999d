#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace engine {

class AssetDatabase;

enum class AnimatorParameterType { Int, Float, Bool, Trigger };

// One parameter's value; only the member of its type is used (a trigger uses boolValue).
struct AnimatorValue {
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    AnimatorValue defaultValue;
};

// Int: Equals, NotEquals, Greater, Less. Float: Greater, Less. Bool: True, False. Trigger: Trigger.
enum class AnimatorConditionMode { Equals, NotEquals, Greater, Less, True, False, Trigger };

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorParameterType type = AnimatorParameterType::Int;
    AnimatorConditionMode mode = AnimatorConditionMode::Equals;
    AnimatorValue threshold;

    bool Holds(const AnimatorValue& value) const;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // a state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;             // a fraction of the clip
    bool canTransitionToSelf = false;  // Any State only: may restart the current state
};

struct AnimatorState {
    std::string name;
    const AnimationClip* clip = nullptr;  // none: the state animates nothing
    float speed = 1.0f;
    bool loop = true;
};

// The state machine of an animator: parameters, states with their clips and the transitions
// between them. Loaded from assets/anim/*.json and shared by every animator that names it.
class AnimatorController final : public Asset {
public:
    static constexpr std::string_view kAnyStateName = "Any State";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // file order
    int defaultState = 0;

    // -1 when there is none of that name.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    // The transitions that may leave a state (its own and Any State's), in file order.
    const std::vector<const AnimatorTransition*>& TransitionsFrom(int state) const {
        return _transitionsFrom[static_cast<size_t>(state)];
    }

    // Reads a controller document; nullptr and the problems in `errors` when it is broken.
    static std::unique_ptr<AnimatorController> Parse(AssetDatabase& db, const Json& doc, std::string_view file,
                                                     std::vector<LoadError>& errors);

private:
    bool ReadParameters(const Json& list, LoadContext& ctx);
    bool ReadStates(const Json& list, LoadContext& ctx);
    bool ReadState(const Json& v, AnimatorState& state, LoadContext& ctx);
    bool ReadTransitions(const Json& list, LoadContext& ctx);
    bool ReadTransition(const Json& v, AnimatorTransition& transition, LoadContext& ctx);
    bool ReadCondition(const Json& v, AnimatorCondition& condition, LoadContext& ctx);
    void IndexTransitions();

    std::vector<std::unique_ptr<AnimationClip>> _inlineClips;
    std::vector<std::vector<const AnimatorTransition*>> _transitionsFrom;
};

}  // namespace engine
