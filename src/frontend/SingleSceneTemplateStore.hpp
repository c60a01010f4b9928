#pragma once
// The template's weapon store: browse weapons with next / previous, buy with the HUD coin total,
// equip. Browsing stops at both ends (the arrows hide there) and a weapon without a price entry
// cannot be bought.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Text;
}

namespace SingleSceneTemplate {

class Store : public platform::Behaviour {
public:
    static inline platform::Event<int> onSTbuttonclick;
    static inline platform::Event<> storeBackButtonAction;

    std::vector<platform::Ref<platform::GameObject>> weaponsArray, weaponInfo, highlightedArr;
    std::vector<int> gunsCost;
    platform::Ref<platform::GameObject> buyButton, equipButton, equippedButton, costImage, buyCanvas,
        notEnoughCoinsCanvas, gunPurchasedCanvas, nextButton, previousButton;
    platform::Ref<platform::Text> costText;
    int currentWeaponIndex = 0, previousWeaponIndex = 0, equipedWeaponIndex = 0;

    static void describe(platform::TypeBuilder<Store>& t);

    // The price of weapon w; absent (not for sale) when the price list has no entry for it.
    int priceOf(int w) const;
    int weaponCount() const { return static_cast<int>(weaponsArray.size()); }

    void start() override;
    void checkifCurrentWeaponPurchasedAndEquiped();
    void NextButtonClicked() { step(1, true); }
    void PreviousButtonClicked() { step(-1, true); }
    // Browses to weapon `index` (clamped to the list) one step at a time, as the arrows would.
    void JumpOnRequiredGun(int index);
    void BuyClicked();
    void BuyNoClicked();
    void BuyYesClicked();
    void EquipButtonAction();
    void OkNotEnoughCoinsClicked();
    void OkPurchasedGunClicked();
    void buttonClick(int index);

private:
    void step(int delta, bool moveHighlight);
    void showWeapon(int w, bool on);
};

}  // namespace SingleSceneTemplate
