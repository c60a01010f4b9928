#pragma once
// The weapon panel of the main menu: when it opens it shows the weapon models and the equipped
// weapon, in the weapon view; when it closes the models go away.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class WeaponSelectionScreen : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> WeaponModels;

    static void describe(platform::TypeBuilder<WeaponSelectionScreen>& t);
    // The 0-based weapon index the screen opens on for the run state's 1-based gun number.
    static int weaponIndexFor(int selectedGunNumber, int weaponCount);

    void onEnable() override;
    void onDisable() override;
};
