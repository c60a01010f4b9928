/*
 * Makes the types of the mission scene known to the registry, one independent add call for each.
 */
#include "mission/MissionComponents.hpp"

#include "mission/CanvasFit.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/LevelCompleteFail.hpp"
#include "mission/LevelScript.hpp"
#include "mission/Objective.hpp"
#include "mission/ObjectiveScreen.hpp"
#include "mission/PauseScrene.hpp"
#include "mission/ScopeBanner.hpp"
#include "mission/SlowmoToggler.hpp"
#include "mission/TimeScaleHandler.hpp"
#include "platform/scene/Registry.hpp"

// The registry belongs to the caller and nothing is kept here. A new mission component needs both
// its include and an add call.
void registerMissionComponents(platform::Registry& registry) {
    registry.add<CanvasFit>();
    registry.add<GamePlayManager>();
    registry.add<GamePlayUIManager>();
    registry.add<HeaderFooter>();
    registry.add<LevelCompleteFail>();
    registry.add<LevelScript>();
    // Qualified because this type lives in the Sniper namespace, unlike the others here.
    registry.add<Sniper::Objective>();
    registry.add<ObjectiveScreen>();
    registry.add<PauseScrene>();
    registry.add<ScopeBanner>();
    registry.add<SlowmoToggler>();
    registry.add<TimeScaleHandler>();
}
