/*
 * When the panel is enabled, the stored weapon goes into the run state, and one frame later the
 * click handlers of its button are invoked from code. The named select methods take the same path
 * through select().
 */
#include "frontend/weaponSelectionCanvas.hpp"

#include "mission/SessionManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"

using namespace platform;

void weaponSelectionCanvas::describe(TypeBuilder<weaponSelectionCanvas>& t) {
    t.LS_FIELD(btn1)
        .LS_FIELD(btn2)
        .LS_FIELD(btn3)
        .LS_FIELD(btn4)
        .method("FirstWeaponSelect", &weaponSelectionCanvas::FirstWeaponSelect)
        .method("SecondWeaponSelect", &weaponSelectionCanvas::SecondWeaponSelect)
        .method("ThirdWeaponSelect", &weaponSelectionCanvas::ThirdWeaponSelect)
        .method("FourthWeaponSelect", &weaponSelectionCanvas::FourthWeaponSelect);
}

int weaponSelectionCanvas::buttonFor(int equippedWeapon) {
    // Weapons 0 to 3 map to the button of the same index; 4 or -1 gives -1.
    return equippedWeapon >= 0 && equippedWeapon <= 3 ? equippedWeapon : -1;
}

void weaponSelectionCanvas::onEnable() {
    SessionManager::EquippedWeaponID = StoredSettings::getInt("equippedweapon", 0);
    startRoutine(selectNextFrame());
}

Routine weaponSelectionCanvas::selectNextFrame() {
    // The frame's wait lets the panel's other components finish enabling before the click is
    // raised.
    co_await nextFrame();
    const int b = buttonFor(SessionManager::EquippedWeaponID);
    if (b < 0) {
        Log::info("weapon selection: equipped weapon " + std::to_string(SessionManager::EquippedWeaponID) +
                  " has no button here; nothing selected");
        co_return;
    }
    select(b);
}

void weaponSelectionCanvas::select(int button) {
    // The array order fixes which button an index means, and the range check below has to precede
    // its use.
    const Ref<Button>* buttons[] = {&btn1, &btn2, &btn3, &btn4};
    if (button < 0 || button > 3) return;
    // This runs whatever is bound to the button, so a button's onClick must not lead back to the
    // select method of that same button, or the calls would never end.
    if (Button* b = buttons[button]->get()) b->onClick.invoke();
}
