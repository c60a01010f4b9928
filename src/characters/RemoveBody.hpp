#pragma once
// Clears a corpse away: while enabled, it destroys its object bodyStayTime seconds of game time
// after it was (re)started. Disabled, it keeps the body.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class RemoveBody : public platform::Behaviour {
public:
    float bodyStayTime = 5.0f;

    // Enables the timer with a new stay time, counting from now.
    void enableWith(float stayTime);
    bool counting() const { return static_cast<bool>(timer_); }

    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<RemoveBody>& t);

private:
    platform::Routine removeLater(float stay);
    void restart();
    platform::RoutineHandle timer_;
};
