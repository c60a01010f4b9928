/*
 * Keeps an animation state machine as plain lists whose entries refer to each other by index, and
 * fills those lists either from code or from JSON. In both routes names are turned into indices as
 * soon as an entry is added, so parameters and states have to exist before the conditions and
 * transitions that mention them. The JSON route runs from load through the registered loader to
 * parse, which drives one reader over the document section by section. The reader writes straight
 * into the new controller and stops at the first problem, in which case the caller gets null and a
 * message instead of a partly filled controller.
 */
#include "platform/anim/AnimatorController.hpp"

#include <cmath>
#include <filesystem>

#include "platform/anim/JsonFileReader.hpp"

namespace platform {

// Gives the position of the first state with exactly this name, or -1. Transitions and
// defaultState store that position, so removing or reordering states would silently redirect them.
int AnimatorController::findState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Conditions store the position returned here, so the order of parameters must stay fixed once
// conditions exist. Gives -1 when nothing matches.
int AnimatorController::findParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// A name that already exists keeps its index and its default values and only changes type, so
// conditions that point at it still find it. Otherwise the parameter is appended with zero or
// false defaults.
int AnimatorController::addParameter(const std::string& n, ParameterType type) {
    if (int i = findParameter(n); i >= 0) {
        parameters[static_cast<size_t>(i)].type = type;
        return i;
    }
    AnimatorParameter p;
    p.name = n;
    p.type = type;
    parameters.push_back(p);
    return static_cast<int>(parameters.size() - 1);
}

// Adding a name a second time replaces the whole state in place, onExit included, and returns the
// old index, so transitions already made to or from it stay attached. With Idle at 0 and Walk at
// 1, adding Walk again returns 1 and the list stays at two.
int AnimatorController::addState(const std::string& n, std::shared_ptr<AnimationClip> clip, bool loop, float speed) {
    AnimatorStateInfo s{n, std::move(clip), speed, loop, {}};
    if (int i = findState(n); i >= 0) {
        states[static_cast<size_t>(i)] = std::move(s);
        return i;
    }
    states.push_back(std::move(s));
    return static_cast<int>(states.size() - 1);
}

// Both names are looked up now, so add the states first; a name not found is stored as -1. The
// returned reference is for adding conditions or an exit time, and is good only until the next
// transition is added, because growing the vector may move its elements.
AnimatorTransition& AnimatorController::addTransition(const std::string& from, const std::string& to, float duration) {
    AnimatorTransition t;
    t.from = findState(from);
    t.to = findState(to);
    t.duration = duration;
    transitions.push_back(std::move(t));
    return transitions.back();
}

// Leaves `from` at -1, which marks a transition that belongs to no particular state. As with
// addTransition, the reference may dangle after the next call.
AnimatorTransition& AnimatorController::addAnyStateTransition(const std::string& to, float duration) {
    AnimatorTransition t;
    t.to = findState(to);
    t.duration = duration;
    anyState.push_back(std::move(t));
    return anyState.back();
}

// Stores the parameter's index, not its name, and leaves `t` untouched when the name is unknown.
// The mode is taken as given, so the caller picks one that suits the parameter's type. With Speed
// at index 0, Greater and 0.1 give the condition {0, Greater, 0.1}.
bool AnimatorController::addCondition(AnimatorTransition& t, const std::string& parameter, ConditionMode mode,
                                      float threshold) {
    const int p = findParameter(parameter);
    if (p < 0) return false;
    t.conditions.push_back(AnimatorCondition{p, mode, threshold});
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Holds a reference to the controller being built, which must outlive the reader. Each entry is
// appended as soon as it has passed its checks, so the find methods see all earlier entries. That
// is how duplicates are noticed and names resolved. It has no constructor because parse fills it
// and its base with braces.
struct ControllerReader : JsonFileReader {
    AnimatorController& c;

    // Writes `out` only on success, so a refused value leaves the caller's default in place.
    bool readNumber(const json::Value& v, const std::string& path, float& out) {
        auto n = v.getNumber();
        if (!n || !std::isfinite(*n)) return fail(path, "expected a number");
        out = static_cast<float>(*n);
        return true;
    }

    bool readParameter(const json::Value& v, const std::string& path) {
        if (!v.isObject()) return fail(path, "expected an object");
        if (!onlyKeys(v, path, {"name", "type", "default"})) return false;
        AnimatorParameter p;
        auto n = v["name"].getString();
        if (!n || n->empty()) return fail(at(path, "name"), "expected a parameter name");
        // A repeated name is an error in a file, whereas addParameter treats it as a change of
        // type.
        if (c.findParameter(*n) >= 0) return fail(at(path, "name"), "parameter \"" + *n + "\" is declared twice");
        p.name = *n;
        const std::string type = v["type"].asString();
        if (type == "bool")
            p.type = ParameterType::Bool;
        else if (type == "float")
            p.type = ParameterType::Float;
        else if (type == "int")
            p.type = ParameterType::Int;
        else if (type == "trigger")
            p.type = ParameterType::Trigger;
        else
            return fail(at(path, "type"),
                        "unknown parameter type \"" + v["type"].text() + "\" (bool, float, int, trigger)");
        // Without this key the defaults of AnimatorParameter stand: false, 0 and 0.
        if (v.has("default")) {
            const json::Value d = v["default"];
            const std::string dp = at(path, "default");
            switch (p.type) {
                case ParameterType::Bool:
                // A trigger shares the bool default, so its "default" is also true or false.
                case ParameterType::Trigger: {
                    auto b = d.getBool();
                    if (!b) return fail(dp, "expected true or false");
                    p.defaultBool = *b;
                    break;
                }
                case ParameterType::Float:
                    if (!readNumber(d, dp, p.defaultFloat)) return false;
                    break;
                case ParameterType::Int: {
                    auto i = d.getInt();
                    if (!i) return fail(dp, "expected a whole number");
                    p.defaultInt = static_cast<int>(*i);
                    break;
                }
            }
        }
        c.parameters.push_back(p);
        return true;
    }

    bool readState(const json::Value& v, const std::string& path) {
        if (!v.isObject()) return fail(path, "expected an object");
        if (!onlyKeys(v, path, {"name", "clip", "speed", "loop", "onExit"})) return false;
        AnimatorStateInfo s;
        auto n = v["name"].getString();
        if (!n || n->empty()) return fail(at(path, "name"), "expected a state name");
        if (c.findState(*n) >= 0) return fail(at(path, "name"), "state \"" + *n + "\" is declared twice");
        s.name = *n;
        std::optional<bool> loop;
        // A missing, null or empty clip name all leave the clip null, which is a valid state that
        // plays nothing. Only a name that was given and fails to load is an error.
        if (v.has("clip") && !v["clip"].isNull()) {
            auto clipName = v["clip"].getString();
            if (!clipName) return fail(at(path, "clip"), "expected a clip name");
            if (!clipName->empty()) {
                std::string e;
                s.clip = AnimationClip::load(*clipName, e);
                if (!s.clip) return fail(at(path, "clip"), e.empty() ? "cannot load clip \"" + *clipName + "\"" : e);
            }
        }
        // Any finite number passes, zero and negative ones included; when the key is absent the
        // speed stays 1.
        if (v.has("speed") && !readNumber(v["speed"], at(path, "speed"), s.speed)) return false;
        if (v.has("onExit")) {
            auto m = v["onExit"].getString();
            if (!m || m->empty()) return fail(at(path, "onExit"), "expected a method name");
            s.onExit = *m;
        }
        if (v.has("loop")) {
            loop = v["loop"].getBool();
            if (!loop) return fail(at(path, "loop"), "expected true or false");
        }
        // An explicit "loop" wins, even false over a looping clip. Otherwise the clip's wrap mode
        // decides: Loop and PingPong give true, other modes false. A state with neither a clip nor
        // the key does not loop.
        s.loop =
            loop ? *loop : s.clip && (s.clip->wrapMode() == WrapMode::Loop || s.clip->wrapMode() == WrapMode::PingPong);
        c.states.push_back(std::move(s));
        return true;
    }

    // The parameter's declared type decides which comparison keys are accepted, so the parameters
    // must have been read already. Float and int conditions need exactly one key, a bool may have
    // one, a trigger none.
    bool readCondition(const json::Value& v, const std::string& path, AnimatorCondition& out) {
        if (!v.isObject()) return fail(path, "expected an object");
        if (!onlyKeys(v, path, {"parameter", "equals", "notEquals", "greater", "less"})) return false;
        auto n = v["parameter"].getString();
        if (!n) return fail(at(path, "parameter"), "expected a parameter name");
        out.parameter = c.findParameter(*n);
        if (out.parameter < 0) return fail(at(path, "parameter"), "no parameter named \"" + *n + "\"");
        const ParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
        int tests = 0;
        for (const char* k : {"equals", "notEquals", "greater", "less"}) tests += v.has(k) ? 1 : 0;
        // Rejecting two keys here lets the cases below take the first one they find. A range such
        // as greater 1 and less 5 is written as two conditions.
        if (tests > 1) return fail(path, "a condition makes one comparison");
        switch (type) {
            case ParameterType::Trigger:
                if (tests) return fail(path, "a trigger condition takes no comparison");
                out.mode = ConditionMode::If;
                return true;
            case ParameterType::Bool: {
                if (v.has("greater") || v.has("less") || v.has("notEquals"))
                    return fail(path, "a bool condition compares with \"equals\"");
                // With no "equals", the condition asks for true. {"equals": false} becomes IfNot,
                // and the threshold is not used for either.
                bool want = true;
                if (v.has("equals")) {
                    auto b = v["equals"].getBool();
                    if (!b) return fail(at(path, "equals"), "expected true or false");
                    want = *b;
                }
                out.mode = want ? ConditionMode::If : ConditionMode::IfNot;
                return true;
            }
            case ParameterType::Float:
                if (v.has("greater")) {
                    out.mode = ConditionMode::Greater;
                    return readNumber(v["greater"], at(path, "greater"), out.threshold);
                }
                if (v.has("less")) {
                    out.mode = ConditionMode::Less;
                    return readNumber(v["less"], at(path, "less"), out.threshold);
                }
                return fail(path, "a float condition needs \"greater\" or \"less\"");
            case ParameterType::Int: {
                static const std::pair<const char*, ConditionMode> modes[] = {{"equals", ConditionMode::Equals},
                                                                              {"notEquals", ConditionMode::NotEqual},
                                                                              {"greater", ConditionMode::Greater},
                                                                              {"less", ConditionMode::Less}};
                // At most one key is present by now, so the table's order does not affect the
                // result. {"notEquals": 3} gives NotEqual with threshold 3.0, since ints share the
                // float threshold field.
                for (auto& [k, m] : modes)
                    if (v.has(k)) {
                        auto i = v[k].getInt();
                        if (!i) return fail(at(path, k), "expected a whole number");
                        out.mode = m;
                        out.threshold = static_cast<float>(*i);
                        return true;
                    }
                return fail(path, "an int condition needs \"equals\", \"notEquals\", \"greater\" or \"less\"");
            }
        }
        return false;
    }

    bool readTransition(const json::Value& v, const std::string& path, bool anyState, AnimatorTransition& t) {
        if (!v.isObject()) return fail(path, "expected an object");
        // "from" is accepted only in the "transitions" list; under "anyState" it is reported as an
        // unknown field, and t.from keeps its -1.
        if (anyState ? !onlyKeys(v, path, {"to", "conditions", "exitTime", "duration"})
                     : !onlyKeys(v, path, {"from", "to", "conditions", "exitTime", "duration"}))
            return false;
        if (!anyState) {
            const std::string from = v["from"].asString();
            t.from = c.findState(from);
            if (t.from < 0) return fail(at(path, "from"), "no state named \"" + v["from"].text() + "\"");
        }
        const std::string to = v["to"].asString();
        t.to = c.findState(to);
        if (t.to < 0) return fail(at(path, "to"), "no state named \"" + v["to"].text() + "\"");
        if (v.has("duration")) {
            if (!readNumber(v["duration"], at(path, "duration"), t.duration)) return false;
            if (t.duration < 0.0f) return fail(at(path, "duration"), "expected a duration of 0 or more seconds");
        }
        // Kept as an optional so that an exit time of 0 still counts as given in the check at the
        // end. Values above 1 are accepted too.
        if (v.has("exitTime")) {
            float e = 0.0f;
            if (!readNumber(v["exitTime"], at(path, "exitTime"), e)) return false;
            if (e < 0.0f) return fail(at(path, "exitTime"), "expected a normalized time of 0 or more");
            t.exitTime = e;
        }
        // The element path extends the transition's own, so a bad entry is reported as, for
        // example, transitions[2].conditions[0]. A missing list passes and leaves the conditions
        // empty.
        if (!eachOf(v, path, "conditions", [&](const json::Value& e, const std::string& ep) {
                AnimatorCondition cond;
                if (!readCondition(e, ep, cond)) return false;
                t.conditions.push_back(cond);
                return true;
            }))
            return false;
        // Without either, the transition would fire every frame.
        if (t.conditions.empty() && !t.exitTime) return fail(path, "a transition needs conditions or an exit time");
        return true;
    }
};

}  // namespace

// Reads parameters, then states, then the default state and transitions, whatever their order in
// the file, because later sections look up names from earlier ones. On failure it sets `error` and
// returns null; on success `error` is left as it was.
std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& file,
                                                              std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    ControllerReader r{{file, {}}, *c};
    json::Document doc;
    if (!r.parseObject(text, doc)) {
        error = r.error;
        return nullptr;
    }
    const json::Value root = doc.root();
    auto failed = [&]() -> std::shared_ptr<AnimatorController> {
        error = r.error;
        return nullptr;
    };
    if (!r.onlyKeys(root, "", {"parameters", "defaultState", "states", "transitions", "anyState"})) return failed();
    if (!r.eachOf(root, "", "parameters",
                  [&](const json::Value& v, const std::string& path) { return r.readParameter(v, path); }))
        return failed();
    const json::Value states = root["states"];
    // Unlike the other lists this one is required. At least one state guarantees that the default
    // index 0 is valid when "defaultState" is left out.
    if (!states.isArray() || states.size() == 0) {
        r.fail("states", "expected a non-empty list of states");
        return failed();
    }
    for (size_t i = 0; i < states.size(); ++i)
        if (!r.readState(states[i], ControllerReader::index("states", i))) return failed();
    if (root.has("defaultState")) {
        c->defaultState = c->findState(root["defaultState"].asString());
        if (c->defaultState < 0) {
            r.fail("defaultState", "no state named \"" + root["defaultState"].text() + "\"");
            return failed();
        }
    }
    for (const char* key : {"transitions", "anyState"}) {
        // Compared as a string because `key` is a char pointer, and == on two pointers would
        // compare addresses, not text.
        const bool any = std::string(key) == "anyState";
        if (!r.eachOf(root, "", key, [&](const json::Value& v, const std::string& path) {
                AnimatorTransition t;
                if (!r.readTransition(v, path, any, t)) return false;
                (any ? c->anyState : c->transitions).push_back(std::move(t));
                return true;
            }))
            return failed();
    }
    // The name comes from the file, not from the JSON: anim/humanoid.json gives "humanoid".
    c->name = std::filesystem::path(file).stem().string();
    return c;
}

// Registers the function that finds the named JSON file, reads it and passes its text to parse.
// The kind string is used in the message when no file is found.
void AnimatorController::registerLoader() {
    Resources::registerLoader<AnimatorController>([](const std::string& name, std::string& error) {
        return loadJsonAsset<AnimatorController>(name, "animator controller", error);
    });
}

// Goes through loadRegistered, so the loader is registered on the first call even if
// registerLoader was never called beforehand.
std::shared_ptr<AnimatorController> AnimatorController::load(const std::string& name, std::string& error) {
    return loadRegistered<AnimatorController>(name, error);
}

}  // namespace platform
