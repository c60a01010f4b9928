#include "app/GameSetup.hpp"

#include "ads/AdsComponents.hpp"
#include "audio/GameAudioComponents.hpp"
#include "audio/GameSounds.hpp"
#include "characters/CharacterComponents.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyComponents.hpp"
#include "economy/WeaponList.hpp"
#include "frontend/FrontendComponents.hpp"
#include "mission/ChapterSizes.hpp"
#include "mission/MissionComponents.hpp"
#include "mission/MissionDataComponents.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/KitCamera.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/scene/Registry.hpp"
#include "projectiles/ProjectileComponents.hpp"
#include "setpieces/CutsceneComponents.hpp"
#include "setpieces/LevelScriptsComponents.hpp"
#include "setpieces/SetPieceComponents.hpp"
#include "util/UtilComponents.hpp"
#include "weapon/WeaponAimComponents.hpp"
#include "weapon/WeaponComponents.hpp"
#include "weapon/WeaponSightComponents.hpp"

namespace longshot {

void registerGameComponents(platform::Registry& registry) {
    platform::registerKitComponents(registry);
    platform::registerKitEffectsComponents(registry);
    platform::registerKitCameraComponents(registry);
    registerUtilComponents(registry);
    registerGameAudioComponents(registry);
    registerEconomyComponents(registry);
    registerAdsComponents(registry);
    registerWeaponFiringComponents(registry);
    registerWeaponAimComponents(registry);
    registerWeaponSightComponents(registry);
    registerCharacterComponents(registry);
    registerProjectileComponents(registry);
    registerSetPieceComponents(registry);
    registerLevelScriptComponents(registry);
    registerCutsceneComponents(registry);
    registerMissionDataComponents(registry);
    registerMissionComponents(registry);
    registerFrontendComponents(registry);
}

void startGame(platform::Engine&) {
    // A fresh install gets every weapon's statistics (magazine, maximum zoom, ...) and a quality
    // level for the device before anything reads them; later starts only apply the stored quality.
    // The menus would do this on their first screen; until they exist the game does it here.
    if (const Sniper::WeaponList* weapons = Sniper::WeaponList::Instance())
        Sniper::Constants::SetFirstTimePreferences(weapons->weapons);
    // Global level numbers follow the chapter sizes of the catalogue, also before the main menu
    // has ever opened and after a content update changed them.
    ChapterSizes::StoreFromCatalogue();
    // The run state takes its first values from the stored settings, which are open by now.
    SessionManager::Initialise();
    GameSounds::registerAll();
}

}  // namespace longshot
