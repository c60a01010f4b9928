/*
 * Gives the caller's registry each front-end component type, one add call per type, then passes
 * the same registry on for the tutorial components. It creates no components and keeps no state of
 * its own.
 */
#include "frontend/FrontendComponents.hpp"

#include "ads/CrossPromoCards.hpp"
#include "ads/RateSystem.hpp"
#include "frontend/AboutUS.hpp"
#include "frontend/CameraTweener.hpp"
#include "frontend/ChapterSelectionScreen.hpp"
#include "frontend/CoinAnimationManager.hpp"
#include "frontend/ExitDialog.hpp"
#include "frontend/LevelSelectionScreen.hpp"
#include "frontend/LoadingScene.hpp"
#include "frontend/LoadingTexts.hpp"
#include "frontend/MainMenuController.hpp"
#include "frontend/MainMenuFlow.hpp"
#include "frontend/Menu.hpp"
#include "frontend/Options.hpp"
#include "frontend/SingleSceneTemplateGameManager.hpp"
#include "frontend/SingleSceneTemplateLevelSelection.hpp"
#include "frontend/SingleSceneTemplateMainMenu.hpp"
#include "frontend/SingleSceneTemplateStore.hpp"
#include "frontend/SoundOptions.hpp"
#include "frontend/TemplateLayer.hpp"
#include "frontend/TouchRotate.hpp"
#include "frontend/UpgradeHandlerGp.hpp"
#include "frontend/WeaponSelectionScreen.hpp"
#include "frontend/weaponSelectionCanvas.hpp"
#include "platform/scene/Registry.hpp"
#include "tutorials/TutorialComponents.hpp"

// Each type is named as a template argument, so a new component needs its own line here and the
// header that declares it above.
void registerFrontendComponents(platform::Registry& registry) {
    registry.add<LoadingScene>();
    registry.add<LoadingTexts>();
    registry.add<MainMenuFlow>();
    // The string sets the name explicitly, as namespace and class joined by a dot; calls without
    // one leave the name to the registry.
    registry.add<Sniper::Menu>("Sniper.Menu");
    registry.add<ChapterSelectionScreen>();
    registry.add<LevelSelectionScreen>();
    registry.add<Options>();
    registry.add<SoundOptions>();
    registry.add<ExitDialog>();
    registry.add<WeaponSelectionScreen>();
    registry.add<weaponSelectionCanvas>();
    registry.add<TouchRotate>();
    registry.add<DragRotate>();
    registry.add<Sniper::RateSystem>();
    registry.add<Sniper::RateUs>();
    registry.add<Sniper::CrossPromoCards>();
    registry.add<SingleSceneTemplate::LevelSelection>("SingleSceneTemplate.LevelSelection");
    registry.add<SingleSceneTemplate::Store>("SingleSceneTemplate.Store");
    registry.add<SingleSceneTemplate::MainMenu>("SingleSceneTemplate.MainMenu");
    // Shares a namespace with MainMenu but is added without a string, so a qualified name is
    // chosen type by type, not for the whole namespace.
    registry.add<SingleSceneTemplate::MainMenuLive>();
    registry.add<Sniper::CameraTweener>();
    registry.add<MainMenuData>();
    registry.add<MainMenuController>();
    registry.add<MainMenuView>();
    registry.add<CoinAnimationManager>();
    // Declared in CoinAnimationManager.hpp next to the manager, so it has no include of its own.
    registry.add<CoinScript>();
    registry.add<UpgradeHandlerGp>();
    registry.add<SingleSceneTemplate::GameManager>("SingleSceneTemplate.GameManager");
    registry.add<AboutUS>();
    registry.add<TemplateLayer>();
    // Uses the same registry, so one call to registerFrontendComponents covers the tutorial types
    // too.
    registerTutorialComponents(registry);
}
