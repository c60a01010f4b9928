/*
 * Keeps one stored integer per weapon; reading and writing build the key through the same helper,
 * so a marker is found again under the index it was written for.
 */
#include "economy/PlayerPrefManager.hpp"

#include <string>

#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/settings/StoredSettings.hpp"

namespace {
std::string markerKey(int weaponIndex) {
    return SingleSceneTemplate::Constants::KEY_UPGRADE_INDEX_WEAPON + std::to_string(weaponIndex);
}
}  // namespace

int PlayerPrefManager::getUpdateIndexOfWeapon(int weaponIndex) {
    return platform::StoredSettings::getInt(markerKey(weaponIndex), 0);
}

void PlayerPrefManager::saveUpdateIndexOfWeapon(int weaponIndex) {
    platform::StoredSettings::setInt(markerKey(weaponIndex), 1);
}
