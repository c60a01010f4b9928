/*
 * Each toggle writes its stored setting as 1 or 0 when it is called; a mission's start reads the
 * same two keys, taking a missing one as on.
 */
#include "frontend/SoundOptions.hpp"

#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;

void SoundOptions::describe(TypeBuilder<SoundOptions>& t) {
    t.method("SoundToggle", &SoundOptions::SoundToggle).method("MusicToggle", &SoundOptions::MusicToggle);
}

void SoundOptions::SoundToggle(bool value) { StoredSettings::setInt("SOUND", value ? 1 : 0); }

void SoundOptions::MusicToggle(bool value) { StoredSettings::setInt("MUSIC", value ? 1 : 0); }
