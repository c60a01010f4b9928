#pragma once
// After the fourth level the weapon screen insists on the second rifle once: only that rifle can
// be picked, and PLAY unlocks when it is bought and equipped. Whoever cannot afford it is given
// the missing coins, because BACK is hidden meanwhile and the screen would otherwise trap them.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Button;
}

class Level3SpecialWeaponSelection : public platform::Behaviour {
public:
    static inline const std::string kStepKey = "level4weaponupgrade";
    static constexpr int kStepPending = 1;
    static constexpr int kStepDone = 2;
    static constexpr int kBuyThreshold = 3000;
    static constexpr int kSecondRifle = 1;  // the second weapon of the list
    static constexpr float kAfterHandlersSeconds = 0.1f;

    platform::Ref<platform::Button> weapon1, weapon2, weapon3, weapon4, play;
    // The browsing arrows, locked with the other weapons while the step runs.
    platform::Ref<platform::Button> previousArrow, nextArrow;
    platform::Ref<platform::GameObject> backButton;
    // The weapon-selection walkthrough on the same object, switched on while the rifle is forced.
    platform::Ref<platform::Behaviour> weaponTutorial;

    void OnBuy();
    void OnEquip();
    void SelectWeapon();
    void OnPlay();

    // True while this visit to the screen forces the second rifle.
    bool stepRunning() const { return running_; }
    // Coins given towards the rifle on this visit (0 when the player could pay).
    int grantedCoins() const { return granted_; }

    void onEnable() override;

    // True when the player owns the second weapon already: the step then has nothing to insist on.
    static bool secondRifleOwned();

    static void describe(platform::TypeBuilder<Level3SpecialWeaponSelection>& t);

private:
    platform::Routine setPlayLater(bool interactable);
    void grantShortfall();
    static int coins();

    bool running_ = false;
    int granted_ = 0;
};
