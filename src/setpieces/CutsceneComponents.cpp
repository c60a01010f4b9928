/*
 * Registers six component types with the registry passed in, one add call for each; a new
 * cut-scene or tutorial component needs its own line here.
 */
#include "setpieces/CutsceneComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "setpieces/CutsceneTweener.hpp"
#include "setpieces/Level1Tutorial.hpp"
#include "setpieces/TutorialManager.hpp"
#include "setpieces/TweenManager.hpp"
#include "setpieces/cutscene.hpp"

void registerCutsceneComponents(platform::Registry& registry) {
    registry.add<cutscene>();
    registry.add<Sniper::CutsceneTweener>();
    registry.add<Sniper::TweenManager>();
    registry.add<Sniper::TweenManager3D>();
    registry.add<TutorialManager>();
    registry.add<Level1Tutorial>();
}
