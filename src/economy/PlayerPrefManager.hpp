#pragma once
// Upgrade markers of the gameplay-scene store, under "KEY_UPGRADE_INDEX_WEAPON" + weapon index.
struct PlayerPrefManager {
    // The stored marker of a weapon (0 when never written).
    static int getUpdateIndexOfWeapon(int weaponIndex);
    // Marks the weapon: always stores 1, whatever was there.
    static void saveUpdateIndexOfWeapon(int weaponIndex);
};
