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
#include "frontend/UpgradeHandlerGp.hpp"
#include "frontend/WeaponSelectionScreen.hpp"
#include "frontend/weaponSelectionCanvas.hpp"
#include "platform/scene/Registry.hpp"
#include "tutorials/TutorialComponents.hpp"

void registerFrontendComponents(platform::Registry& registry) {
    registry.add<LoadingScene>("LoadingScene");
    registry.add<LoadingTexts>("LoadingTexts");
    registry.add<MainMenuFlow>("MainMenuFlow");
    registry.add<Sniper::Menu>("Sniper.Menu");
    registry.add<ChapterSelectionScreen>("ChapterSelectionScreen");
    registry.add<LevelSelectionScreen>("LevelSelectionScreen");
    registry.add<Options>("Options");
    registry.add<SoundOptions>("SoundOptions");
    registry.add<ExitDialog>("ExitDialog");
    registry.add<WeaponSelectionScreen>("WeaponSelectionScreen");
    registry.add<weaponSelectionCanvas>("weaponSelectionCanvas");
    registry.add<Sniper::RateSystem>("RateSystem");
    registry.add<Sniper::RateUs>("RateUs");
    registry.add<Sniper::CrossPromoCards>("CrossPromoCards");
    registry.add<SingleSceneTemplate::LevelSelection>("SingleSceneTemplate.LevelSelection");
    registry.add<SingleSceneTemplate::Store>("SingleSceneTemplate.Store");
    registry.add<SingleSceneTemplate::MainMenu>("SingleSceneTemplate.MainMenu");
    registry.add<SingleSceneTemplate::MainMenuLive>("MainMenuLive");
    registry.add<Sniper::CameraTweener>("CameraTweener");
    registry.add<MainMenuData>("MainMenuData");
    registry.add<MainMenuController>("MainMenuController");
    registry.add<MainMenuView>("MainMenuView");
    registry.add<CoinAnimationManager>("CoinAnimationManager");
    registry.add<CoinScript>("CoinScript");
    registry.add<UpgradeHandlerGp>("UpgradeHandlerGp");
    registry.add<SingleSceneTemplate::GameManager>("SingleSceneTemplate.GameManager");
    registry.add<AboutUS>("AboutUS");
    registerTutorialComponents(registry);
}
