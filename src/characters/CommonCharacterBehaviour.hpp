#pragma once
// Base of every scripted person: what the level does to all of them when it is alerted.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class CommonCharacterBehaviour : public platform::Behaviour {
public:
    // The level's alert reaction; nothing by default.
    virtual void onAlert() {}

    static void describe(platform::TypeBuilder<CommonCharacterBehaviour>& t);
};
