#pragma once
// A state machine for the Animator, as data.
//
// File format (content/anim/*.json):
//   {
//     "parameters": [{"name": "Speed", "type": "float", "default": 0},
//                    {"name": "Dead", "type": "bool"}, {"name": "Shoot", "type": "trigger"},
//                    {"name": "Pose", "type": "int", "default": 0}],
//     "defaultState": "Idle",                                  (the first state when left out)
//     "states": [{"name": "Idle", "clip": "anim/humanoid/idle", "speed": 1, "loop": true},
//                {"name": "Enter", "clip": "anim/ui/PanelIn", "onExit": "OnStateExit"}],
//     "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.25, "exitTime": 0.9,
//                      "conditions": [{"parameter": "Speed", "greater": 0.1}]}],
//     "anyState": [{"to": "Death", "duration": 0.1, "conditions": [{"parameter": "Dead", "equals": true}]}]
//   }
// Conditions: bool {"equals": true|false} (true when left out); float {"greater": x} or
// {"less": x}; int {"equals"|"notEquals"|"greater"|"less": n}; trigger: just the parameter.
// A transition with "exitTime" waits until the state's normalized time reaches it; "duration"
// is the cross-fade in seconds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.hpp"

namespace platform {

enum class ParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // -1 for any-state transitions
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalized
    float duration = 0.0f;          // seconds
};

struct AnimatorStateInfo {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null: the state holds the pose
    float speed = 1.0f;
    bool loop = false;
    // A method sent to the components of the animator's object when the machine leaves this
    // state (a transition or a jump away from it); empty for none.
    std::string onExit;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateInfo> states;
    std::vector<AnimatorTransition> transitions;  // from a state
    std::vector<AnimatorTransition> anyState;     // from whatever state is current
    int defaultState = 0;

    int findState(const std::string& n) const;
    int findParameter(const std::string& n) const;

    // Builds a controller in code.
    int addParameter(const std::string& n, ParameterType type);
    int addState(const std::string& n, std::shared_ptr<AnimationClip> clip, bool loop = true, float speed = 1.0f);
    AnimatorTransition& addTransition(const std::string& from, const std::string& to, float duration = 0.0f);
    AnimatorTransition& addAnyStateTransition(const std::string& to, float duration = 0.0f);
    // Adds a condition on the named parameter to `t`; false if there is no such parameter.
    bool addCondition(AnimatorTransition& t, const std::string& parameter, ConditionMode mode, float threshold = 0.0f);

    // Parses controller JSON; clips are loaded through Resources. Errors name `file`, the JSON
    // path and the problem.
    static std::shared_ptr<AnimatorController> parse(const std::string& text, const std::string& file,
                                                     std::string& error);
    static std::shared_ptr<AnimatorController> load(const std::string& name, std::string& error);
    static void registerLoader();
};

}  // namespace platform
