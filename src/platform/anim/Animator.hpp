#pragma once
// Runs an AnimatorController on an object: parameters set from game code pick the state, and
// transitions cross-fade between the states' clips. Sampled in the Animate phase.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimationState.hpp"
#include "platform/anim/AnimatorController.hpp"
#include "platform/anim/PoseMixer.hpp"
#include "platform/core/Component.hpp"

namespace platform {

template <class T>
class TypeBuilder;

class Animator : public Component {
public:
    static void describe(TypeBuilder<Animator>& t);

    // Scene fields.
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;         // multiplies every state's speed and the cross-fades
    bool unscaledTime = false;  // runs on real time, also while the game is paused (menus, panels)

    // Switches controller; the machine starts over in its default state with default parameters.
    void setController(std::shared_ptr<AnimatorController> c);

    // Parameters by name. A missing name, or one of another type, is skipped with a debug line.
    void setBool(const std::string& name, bool value);
    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getBool(const std::string& name) const;
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;

    // Jumps to a state at once, with no cross-fade, from `normalizedTime` of its clip.
    void play(const std::string& state, float normalizedTime = 0.0f);
    // Cross-fades to a state over `seconds`.
    void crossFade(const std::string& state, float seconds);

    std::string currentStateName() const;
    bool isInState(const std::string& name) const;
    bool isInTransition() const { return next_ >= 0; }
    // The state a transition is heading to; empty when none runs.
    std::string nextStateName() const;
    // Playback of the current state (time, normalizedTime, length); null without a controller.
    const AnimationState* currentState() const;

    // Binds the clips afresh (call after rebuilding the hierarchy below this object).
    void rebind();
    // One frame: transitions, playheads, events, the pose. Called by the animation system.
    void tick(float dt);

protected:
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

private:
    struct Value {
        bool b = false;
        float f = 0.0f;
        int i = 0;
    };
    bool ensureReady() const;
    void build() const;
    int parameter(const std::string& name, ParameterType type, const char* what) const;
    int stateIndex(const std::string& name, const char* what) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void startTransition(const AnimatorTransition& t);
    void switchTo(int state, float normalizedTime);
    // Notes the state's exit method (if it names one); sendExits sends the noted ones to the
    // components of this object.
    void leave(int state);
    void sendExits();
    void evaluate();
    void writePose();

    // Built lazily from `controller`, so fields set by the loader and code both work.
    mutable std::shared_ptr<AnimatorController> built_;
    mutable std::vector<Value> values_;
    mutable std::vector<std::unique_ptr<AnimationState>> states_;
    mutable int current_ = -1;
    mutable PoseMixer mixer_;
    int next_ = -1;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    bool resetOnActivate_ = false;
    std::set<std::string> unanswered_;
    std::vector<std::string> exits_;
};

}  // namespace platform
