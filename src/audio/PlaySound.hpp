#pragma once
// Lets animation events of the gameplay scene play two mission effects.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class PlaySound : public platform::Behaviour {
public:
    static void describe(platform::TypeBuilder<PlaySound>& t);
    void PlayLevelSound();  // FX levelsound
    void PlayStampSound();  // FX Stamp
};
