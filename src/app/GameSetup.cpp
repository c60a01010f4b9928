#include "app/GameSetup.hpp"

#include "ads/AdsComponents.hpp"
#include "audio/GameAudioComponents.hpp"
#include "audio/GameSounds.hpp"
#include "economy/EconomyComponents.hpp"
#include "frontend/FrontendComponents.hpp"
#include "mission/MissionComponents.hpp"
#include "mission/MissionDataComponents.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/scene/Registry.hpp"
#include "util/UtilComponents.hpp"

namespace longshot {

void registerGameComponents(platform::Registry& registry) {
    platform::registerKitComponents(registry);
    registerUtilComponents(registry);
    registerGameAudioComponents(registry);
    registerEconomyComponents(registry);
    registerAdsComponents(registry);
    registerMissionDataComponents(registry);
    registerMissionComponents(registry);
    registerFrontendComponents(registry);
}

void startGame(platform::Engine&) {
    // The run state takes its first values from the stored settings, which are open by now.
    SessionManager::Initialise();
    GameSounds::registerAll();
}

}  // namespace longshot
