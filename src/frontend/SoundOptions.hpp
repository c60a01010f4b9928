#pragma once
// Stores the main-menu flow's sound toggles ("SOUND", "MUSIC").
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class SoundOptions : public platform::Behaviour {
public:
    static void describe(platform::TypeBuilder<SoundOptions>& t);
    void SoundToggle(bool value);
    void MusicToggle(bool value);
};
