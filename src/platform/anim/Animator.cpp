/*
 * Runs a controller's state machine on one object and blends at most two states, the current one
 * and the one fading in, into its pose. Live parameter values and playback states are built from
 * the controller on first use and share its indexes. Each tick picks a transition, advances the
 * playheads and the fade, writes the pose, then sends clip events and finally exit methods. Exits
 * are queued while the machine changes and sent only after it has settled, because receivers may
 * call back into it.
 */
#include "platform/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.hpp"
#include "platform/anim/AnimationSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void Animator::describe(TypeBuilder<Animator>& t) {
    t.LS_FIELD(controller)
        .LS_FIELD(speed)
        .LS_FIELD(unscaledTime)
        .methodRaw("setTrigger", [](Animator& a, const Arg& arg) { a.setTrigger(arg.s); })
        .methodRaw("resetTrigger", [](Animator& a, const Arg& arg) { a.resetTrigger(arg.s); })
        .methodRaw("play", [](Animator& a, const Arg& arg) { a.play(arg.s); });
}

static const char* parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Forgetting built_ forces a rebuild on next use, so setting the same controller again restarts it
// with default parameters.
void Animator::setController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    built_.reset();
}

// Const because even getters may be the first use. Values and states are pushed in the
// controller's order, so an index found there is valid here too.
void Animator::build() const {
    built_ = controller;
    values_.clear();
    states_.clear();
    mixer_.reset();
    // Stays -1 for a controller without states, which makes ensureReady answer false.
    current_ = -1;
    auto* self = const_cast<Animator*>(this);
    self->next_ = -1;
    self->fadeElapsed_ = self->fadeDuration_ = 0.0f;
    if (!built_) return;
    for (const AnimatorParameter& p : built_->parameters) {
        Value v;
        v.b = p.defaultBool;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        values_.push_back(v);
    }
    for (const AnimatorStateInfo& info : built_->states) {
        auto s = std::make_unique<AnimationState>(info.name, info.clip);
        s->speed = info.speed;
        // Animator states hold their last pose rather than stopping.
        s->wrapMode = info.loop ? WrapMode::Loop : WrapMode::ClampForever;
        states_.push_back(std::move(s));
    }
    if (!states_.empty()) {
        // An index out of range falls to the nearest state: 7 with three states becomes 2.
        current_ = std::clamp(built_->defaultState, 0, static_cast<int>(states_.size()) - 1);
        states_[static_cast<size_t>(current_)]->begin();
        states_[static_cast<size_t>(current_)]->weight = 1.0f;
    }
}

// Comparing pointers also catches a controller assigned straight to the field. Callers must get
// true from here before they index states_ with current_.
bool Animator::ensureReady() const {
    if (built_ != controller) build();
    return built_ && current_ >= 0;
}

// Returns an index valid in both the controller's parameters and values_, or -1 after a debug
// message; `what` names the caller in it. The type must match exactly, so setBool cannot raise a
// trigger although both are stored in `b`.
int Animator::parameter(const std::string& name, ParameterType type, const char* what) const {
    if (!ensureReady()) {
        Log::debug("Animator on '" + gameObject().name() + "': no controller for " + what + "('" + name + "')");
        return -1;
    }
    const int i = built_->findParameter(name);
    if (i < 0) {
        Log::debug("Animator on '" + gameObject().name() + "': no parameter '" + name + "'");
        return -1;
    }
    if (built_->parameters[static_cast<size_t>(i)].type != type) {
        Log::debug("Animator on '" + gameObject().name() + "': parameter '" + name + "' is a " +
                   parameterTypeName(built_->parameters[static_cast<size_t>(i)].type) + ", not a " +
                   parameterTypeName(type));
        return -1;
    }
    return i;
}

void Animator::setBool(const std::string& name, bool value) {
    if (int i = parameter(name, ParameterType::Bool, "setBool"); i >= 0) values_[static_cast<size_t>(i)].b = value;
}
void Animator::setFloat(const std::string& name, float value) {
    // A stored NaN would fail Greater, Less and Equals but pass NotEqual.
    if (!std::isfinite(value)) value = 0.0f;
    if (int i = parameter(name, ParameterType::Float, "setFloat"); i >= 0) values_[static_cast<size_t>(i)].f = value;
}
void Animator::setInteger(const std::string& name, int value) {
    if (int i = parameter(name, ParameterType::Int, "setInteger"); i >= 0) values_[static_cast<size_t>(i)].i = value;
}
// The trigger stays raised over any number of ticks until a transition that tests it starts,
// resetTrigger lowers it or the machine is rebuilt.
void Animator::setTrigger(const std::string& name) {
    if (int i = parameter(name, ParameterType::Trigger, "setTrigger"); i >= 0) values_[static_cast<size_t>(i)].b = true;
}
void Animator::resetTrigger(const std::string& name) {
    if (int i = parameter(name, ParameterType::Trigger, "resetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)].b = false;
}
// The getters answer false or 0 for an unknown name, a wrong type or an Animator that is not
// ready.
bool Animator::getBool(const std::string& name) const {
    const int i = parameter(name, ParameterType::Bool, "getBool");
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
float Animator::getFloat(const std::string& name) const {
    const int i = parameter(name, ParameterType::Float, "getFloat");
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::getInteger(const std::string& name) const {
    const int i = parameter(name, ParameterType::Int, "getInteger");
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

int Animator::stateIndex(const std::string& name, const char* what) const {
    if (!ensureReady()) {
        Log::debug("Animator on '" + gameObject().name() + "': no controller for " + what + "('" + name + "')");
        return -1;
    }
    const int i = built_->findState(name);
    if (i < 0) Log::debug("Animator on '" + gameObject().name() + "': no state '" + name + "'");
    return i;
}

// Only queues the exit method; sendExits delivers it. Callers may pass -1 for "no state was left".
void Animator::leave(int state) {
    if (state < 0 || static_cast<size_t>(state) >= built_->states.size()) return;
    const std::string& method = built_->states[static_cast<size_t>(state)].onExit;
    if (!method.empty()) exits_.push_back(method);
}

void Animator::sendExits() {
    // Sent once the machine is settled: a receiver may switch controllers or states itself.
    std::vector<std::string> pending;
    // Taking the queue first lets a receiver call play, which queues and sends its own exits,
    // without disturbing this loop.
    pending.swap(exits_);
    for (const std::string& method : pending) {
        AnimationEvent exit;
        exit.method = method;
        const std::vector<const AnimationEvent*> fired{&exit};
        sendAnimationEvents(*this, "Animator", fired, unanswered_);
    }
}

// Cuts to a state at once and ends any running fade. `state` must be a valid index.
void Animator::switchTo(int state, float normalizedTime) {
    const int left = current_;
    const int fading = next_;
    for (auto& s : states_) {
        s->enabled = false;
        s->weight = 0.0f;
    }
    current_ = state;
    next_ = -1;
    AnimationState& s = *states_[static_cast<size_t>(state)];
    s.begin();
    s.weight = 1.0f;
    // Has to follow begin, which rewinds. It also disarms the start event, so entering halfway
    // does not fire an event at time 0.
    if (normalizedTime > 0.0f && std::isfinite(normalizedTime)) s.setNormalizedTime(normalizedTime);
    if (left != state) leave(left);
    // A state that was fading in is left as well. While 0 fades to 1, playing 2 queues the exits
    // of 0 and 1, but playing 1 queues only that of 0.
    if (fading >= 0 && fading != state && fading != left) leave(fading);
}

void Animator::play(const std::string& state, float normalizedTime) {
    if (int i = stateIndex(state, "play"); i >= 0) switchTo(i, normalizedTime);
    sendExits();
}

// Uses the same path as the controller's transitions, but without conditions, so no trigger is
// used up.
void Animator::crossFade(const std::string& state, float seconds) {
    const int i = stateIndex(state, "crossFade");
    if (i < 0) return;
    AnimatorTransition t;
    t.from = current_;
    t.to = i;
    t.duration = seconds;
    startTransition(t);
    sendExits();
}

// During a cross-fade this is still the state fading out; the new one takes over when the fade
// completes.
std::string Animator::currentStateName() const {
    if (!ensureReady()) return "";
    return states_[static_cast<size_t>(current_)]->name();
}

bool Animator::isInState(const std::string& name) const { return ensureReady() && currentStateName() == name; }

std::string Animator::nextStateName() const {
    if (!ensureReady() || next_ < 0) return "";
    return states_[static_cast<size_t>(next_)]->name();
}

const AnimationState* Animator::currentState() const {
    if (!ensureReady()) return nullptr;
    return states_[static_cast<size_t>(current_)].get();
}

// All conditions must hold, so a transition without any passes at once. Rejecting bad indexes here
// matters to startTransition, which uses the target and the parameters unchecked.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    if (t.to < 0 || static_cast<size_t>(t.to) >= states_.size()) return false;
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0 || static_cast<size_t>(c.parameter) >= values_.size()) return false;
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        const ParameterType type = built_->parameters[static_cast<size_t>(c.parameter)].type;
        // Integers are compared as floats against the threshold; If and IfNot read the flag
        // instead.
        const float x = type == ParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::Less:
                ok = x < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = x == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = x != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    if (t.exitTime) {
        const AnimationState& cur = *states_[static_cast<size_t>(current_)];
        // Normalized time keeps growing over loops, so an exit time of 0.9 still holds at 1.3. A
        // state without a clip stays at 0 and never reaches a positive exit time.
        if (cur.normalizedTime() < *t.exitTime) return false;
    }
    return true;
}

void Animator::startTransition(const AnimatorTransition& t) {
    // A transition uses up the triggers it tested.
    for (const AnimatorCondition& c : t.conditions)
        if (built_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
            values_[static_cast<size_t>(c.parameter)].b = false;
    // A state cannot fade into itself, having a single playhead, so a transition to the current
    // state restarts it.
    if (!(t.duration > 0.0f) || !std::isfinite(t.duration) || t.to == current_) {
        switchTo(t.to, 0.0f);
        return;
    }
    if (next_ >= 0 && next_ != t.to) {
        // A new fade while one runs: the state that was fading in takes over at once.
        states_[static_cast<size_t>(current_)]->enabled = false;
        // If 0 is fading to 1 when 2 is requested, 1 becomes current at full weight, 0 is left,
        // and 2 then fades in over 1.
        const int left = current_;
        current_ = next_;
        states_[static_cast<size_t>(current_)]->weight = 1.0f;
        leave(left);
    }
    // Asking again for the state already fading in skips the takeover above and restarts that
    // state and its fade from zero.
    next_ = t.to;
    AnimationState& n = *states_[static_cast<size_t>(next_)];
    n.begin();
    n.weight = 0.0f;
    fadeElapsed_ = 0.0f;
    fadeDuration_ = t.duration;
}

void Animator::evaluate() {
    // Transitions wait for a running cross-fade to finish.
    if (next_ >= 0) return;
    // These go before the state's own transitions. Skipping the current state keeps a condition
    // that stays true from restarting it every tick.
    for (const AnimatorTransition& t : built_->anyState)
        if (t.to != current_ && conditionsHold(t)) {
            startTransition(t);
            return;
        }
    // The first match in list order wins, and at most one transition starts per tick. Unlike
    // above, a state may lead back to itself here.
    for (const AnimatorTransition& t : built_->transitions)
        if (t.from == current_ && conditionsHold(t)) {
            startTransition(t);
            return;
        }
}

// Binding indexes mean nothing once the mixer is reset, so both go together; writePose binds again
// when it next needs a state.
void Animator::rebind() {
    mixer_.reset();
    for (auto& s : states_) s->binding_ = -1;
}

void Animator::writePose() {
    const std::string owner = "Animator on '" + gameObject().name() + "'";
    mixer_.beginLayer();
    for (int idx : {current_, next_}) {
        if (idx < 0) continue;
        AnimationState& s = *states_[static_cast<size_t>(idx)];
        if (!s.clip()) continue;
        // Bound on first contribution, so states that never play cost no binding.
        if (s.binding_ < 0) s.binding_ = mixer_.bind(gameObject(), *s.clip(), owner);
        mixer_.add(s.binding_, *s.clip(), s.localTime(), s.weight);
    }
    mixer_.endLayer();
    mixer_.apply();
}

void Animator::tick(float dt) {
    if (!ensureReady()) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    float scaled = dt * speed;
    // A negative speed holds the machine still; only a state's own speed can run a clip backwards.
    if (!std::isfinite(scaled) || scaled < 0.0f) scaled = 0.0f;
    // Runs before the playheads move: exit times are tested against the last tick's position, and
    // a state entered now already advances this tick.
    evaluate();
    std::vector<const AnimationEvent*> fired;
    int left = -1;
    states_[static_cast<size_t>(current_)]->advance(scaled, fired);
    if (next_ >= 0) {
        states_[static_cast<size_t>(next_)]->advance(scaled, fired);
        // Fades run on scaled time, so speed 2 halves them and speed 0 freezes them. With a
        // duration of 0.5, 0.2 elapsed gives weights 0.4 and 0.6.
        fadeElapsed_ += scaled;
        const float f = fadeDuration_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f;
        states_[static_cast<size_t>(next_)]->weight = f;
        states_[static_cast<size_t>(current_)]->weight = 1.0f - f;
        if (f >= 1.0f) {
            states_[static_cast<size_t>(current_)]->enabled = false;
            states_[static_cast<size_t>(current_)]->weight = 0.0f;
            left = current_;
            // The new state keeps the playhead it built up during the fade; nothing rewinds it.
            current_ = next_;
            next_ = -1;
        }
    }
    leave(left);
    // Written before any receiver runs, since a receiver may switch states or the controller.
    writePose();
    sendAnimationEvents(*this, "Animator", fired, unanswered_);
    // After the clip's own events: a state's last event comes before its exit.
    sendExits();
}

void Animator::onActivated() {
    // Like a freshly loaded character: back to the default state with default parameters.
    if (resetOnActivate_) built_.reset();
    // Raised again by onDeactivated, so the rebuild happens once per return to activity.
    resetOnActivate_ = false;
    if (Engine* e = gameObject().engine()) e->system<AnimationSystem>().add(*this);
}

void Animator::onDeactivated() {
    resetOnActivate_ = true;
    if (Engine* e = gameObject().engine())
        if (auto* sys = e->findSystem<AnimationSystem>()) sys->remove(*this);
}

// Repeating the cleanup after a deactivation is harmless: removing an Animator that is no longer
// listed changes nothing.
void Animator::onRemoved() { onDeactivated(); }

}  // namespace platform
