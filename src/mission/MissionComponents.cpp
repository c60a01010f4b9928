#include "mission/MissionComponents.hpp"

#include "mission/CanvasAspectFit.hpp"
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

void registerMissionComponents(platform::Registry& registry) {
    registry.add<CanvasAspectFit>("CanvasAspectFit");
    registry.add<GamePlayManager>("GamePlayManager");
    registry.add<GamePlayUIManager>("GamePlayUIManager");
    registry.add<HeaderFooter>("HeaderFooter");
    registry.add<LevelCompleteFail>("LevelCompleteFail");
    registry.add<LevelScript>("LevelScript");
    registry.add<Sniper::Objective>("Objective");
    registry.add<ObjectiveScreen>("ObjectiveScreen");
    registry.add<PauseScrene>("PauseScrene");
    registry.add<ScopeBanner>("ScopeBanner");
    registry.add<SlowmoToggler>("SlowmoToggler");
    registry.add<TimeScaleHandler>("TimeScaleHandler");
}
