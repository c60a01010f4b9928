#include "setpieces/CutsceneComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "setpieces/CutsceneTweener.hpp"
#include "setpieces/Level1Tutorial.hpp"
#include "setpieces/TutorialManager.hpp"
#include "setpieces/TweenManager.hpp"
#include "setpieces/cutscene.hpp"

void registerCutsceneComponents(platform::Registry& registry) {
    registry.add<cutscene>("cutscene");
    registry.add<Sniper::CutsceneTweener>("CutsceneTweener");
    registry.add<Sniper::TweenManager>("TweenManager");
    registry.add<Sniper::TweenManager3D>("TweenManager3D");
    registry.add<TutorialManager>("TutorialManager");
    registry.add<Level1Tutorial>("Level1Tutorial");
}
