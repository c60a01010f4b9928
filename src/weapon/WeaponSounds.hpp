#pragma once
// The rifles' own sounds, made in code once per process and put into the resources, so that a
// weapon prefab can name them like files ("audio/weapon/Fire").
#include <memory>
#include <string>

#include "platform/audio/AudioClip.hpp"

struct WeaponSounds {
    static inline const std::string kFire = "audio/weapon/Fire";
    static inline const std::string kReload = "audio/weapon/Reload";
    static inline const std::string kReloadLast = "audio/weapon/ReloadLast";
    static inline const std::string kNoAmmo = "audio/weapon/NoAmmo";
    static inline const std::string kReady = "audio/weapon/Ready";

    static void registerAll();
    // The clip of one of the names above, built if need be; null for any other name.
    static std::shared_ptr<platform::AudioClip> clip(const std::string& name);
};
