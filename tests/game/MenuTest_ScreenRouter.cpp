// The template's screen router: the screen and its header and footer variant follow the run
// state's screen number, button indices map to screens or the level load, and a scene with fewer
// variants than screens loses only the missing ones.
#include <gtest/gtest.h>

#include <functional>

#include "MissionTest_Support.hpp"
#include "frontend/AboutUS.hpp"
#include "frontend/SingleSceneTemplateGameManager.hpp"
#include "frontend/SingleSceneTemplateLevelSelection.hpp"
#include "frontend/SingleSceneTemplateMainMenu.hpp"
#include "frontend/SingleSceneTemplateStore.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

using namespace platform;
namespace SST = SingleSceneTemplate;

namespace {

// The pointers start null and are filled by build(), so a test must call it before reading any of
// them. SessionManager's numbers are static and live outside the fixture, which is why each test
// writes the ones it depends on first.
struct ScreenRouter : missiontest::MissionFixture {
    GameObject *menu = nullptr, *levels = nullptr, *store = nullptr, *about = nullptr, *gameplay = nullptr;
    GameObject *header = nullptr, *footer = nullptr;
    SST::GameManager* router = nullptr;

    // A router with all five screens hidden, and `headers` header and footer variants.
    void build(int headers) {
        // Screens start hidden, so one that is found active later was switched on by the router
        // and not left over from the setup.
        auto screen = [&](const char* name) {
            GameObject& g = engine->createObject(name);
            g.setActive(false);
            return &g;
        };
        menu = screen("Menu");
        levels = screen("Levels");
        store = screen("Store");
        about = screen("About");
        gameplay = screen("GamePlay");
        header = &engine->createObject("Header");
        footer = &engine->createObject("Footer");
        // A variant's child position is the screen number it belongs to, because the children are
        // added in counting order. With headers = 2, children 0 and 1 exist and screens 2 to 4
        // have no variant.
        for (int i = 0; i < headers; ++i) {
            engine->createObject("H" + std::to_string(i), &header->transform());
            engine->createObject("F" + std::to_string(i), &footer->transform());
        }
        GameObject& r = engine->createObject("Router");
        // The router stays inactive until its references are filled in, so it does not start
        // working with half of them null. Switching it on and running one frame is enough to show
        // the stored screen, so screenNo has to be set before build() is called.
        r.setActive(false);
        router = &r.addComponent<SST::GameManager>();
        router->mainMenuObj = &menu->addComponent<SST::MainMenu>();
        router->levelSelectionObj = &levels->addComponent<SST::LevelSelection>();
        router->storeObj = &store->addComponent<SST::Store>();
        router->aboutUS = &about->addComponent<AboutUS>();
        router->gamePlayManagerObj = gameplay;
        router->screenSpecificHeader = &header->transform();
        router->screenSpecificFooter = &footer->transform();
        r.setActive(true);
        engine->run(1);
    }
    static bool on(const GameObject* g) { return g && g->activeSelf(); }
    // Returns the position of the single active child, -1 when none is active and -2 when several
    // are. With children 1 and 3 both on, shown ends as 3 but count is 2, so the result is -2 and
    // a leftover variant cannot pass for the right one.
    int variantShown(const GameObject* holder) const {
        int shown = -1, count = 0;
        for (int i = 0; i < static_cast<int>(holder->transform().childCount()); ++i)
            if (holder->transform().child(i)->gameObject().activeSelf()) shown = i, ++count;
        return count == 1 ? shown : (count == 0 ? -1 : -2);
    }
};

}  // namespace

TEST_F(ScreenRouter, StartsOnTheStoredScreenWithItsOwnHeaderAndFooter) {
    // Set before build(), as no ShowScreen() call follows here: the router has to pick the number
    // up by itself on starting.
    SessionManager::screenNo = 1;
    build(5);
    EXPECT_TRUE(on(levels));
    EXPECT_FALSE(on(menu));
    EXPECT_EQ(variantShown(header), 1);
    EXPECT_EQ(variantShown(footer), 1);
}

TEST_F(ScreenRouter, ButtonIndicesMoveBetweenScreens) {
    struct Case {
        int from;
        std::function<void()> press;
        int to;
    };
    SessionManager::screenNo = 0;
    build(5);
    // Each row writes its own starting screen, so the rows do not depend on the order they run in.
    // The same index means different things on different screens: 1 leads to screen 2 from level
    // selection but to screen 0 from the about page.
    const Case cases[] = {
        {0, [] { SST::MainMenu::onMMbuttonclick.raise(0); }, 1},
        {1, [] { SST::LevelSelection::onLSbuttonclick.raise(1); }, 2},
        {2, [] { SST::Store::onSTbuttonclick.raise(2); }, 1},
        {1, [] { SST::LevelSelection::onLSbuttonclick.raise(2); }, 0},
        {0, [] { SST::MainMenu::onMMbuttonclick.raise(1); }, 3},
        {3, [] { AboutUS::onAUbuttonclick.raise(1); }, 0},
        {0, [] { SST::MainMenu::onMMbuttonclick.raise(9); }, 0},  // not a button: nothing changes
        {3, [] { AboutUS::onAUbuttonclick.raise(7); }, 3},
    };
    for (const Case& c : cases) {
        SessionManager::screenNo = c.from;
        c.press();
        EXPECT_EQ(SessionManager::screenNo, c.to) << "from " << c.from;
    }
    // The last row leaves the number at 3. Writing 0 alone redraws nothing, so ShowScreen() is
    // called before looking at which screen and header are active.
    SessionManager::screenNo = 0;
    router->ShowScreen();
    EXPECT_TRUE(on(menu));
    EXPECT_FALSE(on(about));
    EXPECT_EQ(variantShown(header), 0);
}

TEST_F(ScreenRouter, PlayFromLevelSelectionOrTheStoreLoadsTheGameplayThroughTheLoadingScene) {
    for (int from : {1, 2}) {
        SessionManager::screenNo = from;
        // The target outlives a pass of the loop, so it is put back to MM first; otherwise the
        // second pass could succeed on the value left by the first.
        SessionManager::loadingSceneIndex = SST::Constants::SceneNameEnum::MM;
        build(5);
        if (from == 1)
            SST::LevelSelection::onLSbuttonclick.raise(0);
        else
            SST::Store::onSTbuttonclick.raise(0);
        // The target is already recorded when raise() returns. The scene itself changes during the
        // next frame, and to the loading scene, not straight to the gameplay.
        EXPECT_EQ(SessionManager::loadingSceneIndex, SST::Constants::SceneNameEnum::GamePlayScene);
        engine->run(1);
        EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
        // The router's scene has been replaced by now, so the next pass starts from a fresh engine
        // and builds its objects again.
        newEngine();
    }
}

TEST_F(ScreenRouter, AScreenWithoutAVariantShowsNoHeaderAndNothingBreaks) {
    SessionManager::screenNo = 3;
    build(2);  // variants for screens 0 and 1 only
    EXPECT_TRUE(on(about));
    EXPECT_EQ(variantShown(header), -1);
    EXPECT_EQ(variantShown(footer), -1);
    SessionManager::screenNo = 1;
    router->ShowScreen();
    EXPECT_EQ(variantShown(header), 1);
    // Going from screen 1 to 4 must also switch off variant 1, although there is no variant 4 to
    // take its place; a result of 1 here would mean the old header stayed up.
    SessionManager::screenNo = 4;
    router->ShowScreen();
    EXPECT_TRUE(on(gameplay));
    EXPECT_EQ(variantShown(header), -1);
    SessionManager::screenNo = 12;  // not a screen: nothing changes
    router->ShowScreen();
    EXPECT_TRUE(on(gameplay));
}

TEST(AboutPage, LinkButtonsOpenOnlyTheirConfiguredNames) {
    AboutUS page;
    EXPECT_EQ(page.linkFor(0), "facebookPage");
    EXPECT_EQ(page.linkFor(4), "privacyPolicy");
    EXPECT_EQ(page.linkFor(5), "");
    EXPECT_EQ(page.linkFor(-1), "");
    // Index 3 is within the default list but past the end of one with two entries, so the bound
    // has to come from the list's present size.
    page.links.resize(2);
    EXPECT_EQ(page.linkFor(3), "");  // a shorter list in the scene: the rest open nothing
}
