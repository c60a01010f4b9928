#pragma once
// Puts time back to normal in a scene entered from a frozen game.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class TimeScaleHandler : public platform::Behaviour {
public:
    void start() override;

    static void describe(platform::TypeBuilder<TimeScaleHandler>&) {}
};
