// The AI range played headless through the on-screen controls: a shot wakes the gunmen, they
// turn and fire until the player goes down, the revive brings the player back, and the mission
// goes on to its kill.
#include "BotTest_Support.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterDamage.hpp"
#include "mission/LevelScript.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/nav/NavAgent.hpp"

using namespace platform;

namespace {

struct AiRange : bottest::BotFixture {
    void openRange() {
        longshot::prepareSelection(0, 0);
        auto r = scenes().loadSceneNow("tests/AiRange");
        ASSERT_TRUE(r.ok) << r.error;
        engine->run(2);
        bot = std::make_unique<longshot::LevelBot>(*engine);
    }
    std::vector<AI*> gunmen() const {
        std::vector<AI*> out;
        for (const char* n : {"GunmanA", "GunmanB", "GunmanC"})
            if (GameObject* g = find(std::string("Levels/AiRange/Enemies/") + n))
                if (AI* ai = g->getComponent<AI>()) out.push_back(ai);
        return out;
    }
    bool visibleOnScreen(const std::string& path) const {
        GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    // Frames until `done` holds or `seconds` of game time pass (frozen time counts real frames).
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            bot->frame();
        }
        return done();
    }
};

TEST_F(AiRange, AShotWakesTheGunmenWhoShootThePlayerDownAndTheReviveLetsTheMissionGoOn) {
    openRange();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(bot->pressStart());
    LevelScript* level = gm->currentLevelScript.get();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->AICharacters.size(), 3u);
    PlayerVitals* vitals = gm->fpsPlayerScript.get();
    ASSERT_NE(vitals, nullptr);

    // Calm before the shot: out of hearing, no one fires.
    bot->frame();
    for (int i = 0; i < 180; ++i) bot->frame();
    for (AI* ai : gunmen()) {
        EXPECT_TRUE(ai->agent->isOnNavMesh()) << ai->gameObject().name();
        EXPECT_FALSE(ai->shootingStarted) << ai->gameObject().name();
    }
    EXPECT_FLOAT_EQ(vitals->hitPoints, vitals->maximumHitPoints);

    // The first shot goes into the wall; two seconds later the level is alerted.
    GameObject* wall = find("Levels/AiRange/Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(bot->lookAt(wall->transform().position() + Vec3(-2.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(bot->fireNow());
    ASSERT_TRUE(runUntil([&] { return level->alertCount() > 0; }, 4.0));
    for (AI* ai : gunmen()) EXPECT_FLOAT_EQ(ai->shootRange, 1000.0f);

    // They turn to the tower and fire; the player's health falls until the revive is offered.
    const Vec3 tower = gm->playerRigRoot->transform().position();
    ASSERT_TRUE(runUntil([&] { return visibleOnScreen("UI/ReviveDialog"); }, 120.0)) << "health " << vitals->hitPoints;
    int fired = 0;
    for (AI* ai : gunmen()) {
        if (ai->shootingStarted) ++fired;
        Vec3 to = tower - ai->transform().position();
        to.y = 0.0f;
        Vec3 fwd = ai->transform().forward();
        fwd.y = 0.0f;
        if (ai->shootingStarted) {
            EXPECT_LT(math::angle(fwd, to), 10.0f) << ai->gameObject().name() << " faces the tower";
        }
    }
    EXPECT_GE(fired, 2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

    // REVIVE: the rewarded video plays its card, and the player is back at full health.
    tap("UI/ReviveDialog/Panel/Buttons/ReviveButton");
    ASSERT_TRUE(runUntil([&] { return !gm->PreDeathCheckInProgress && Time::timeScale() == 1.0f; }, 10.0));
    EXPECT_FALSE(visibleOnScreen("UI/ReviveDialog"));
    EXPECT_FLOAT_EQ(vitals->hitPoints, vitals->maximumHitPoints);
    EXPECT_FALSE(gm->isLevelEnd);

    // The mission goes on: the gunmen keep firing, and a head shot drops one for the level's kill.
    const float afterRevive = vitals->hitPoints;
    ASSERT_TRUE(runUntil([&] { return vitals->hitPoints < afterRevive || visibleOnScreen("UI/ReviveDialog"); }, 30.0));
    GameObject* target = find("Levels/AiRange/Enemies/GunmanA");
    ASSERT_NE(target, nullptr);
    bool shot = false;
    for (int attempt = 0; attempt < 4 && !shot; ++attempt) {
        if (visibleOnScreen("UI/ReviveDialog")) {
            tap("UI/ReviveDialog/Panel/Buttons/ReviveButton");
            runUntil([&] { return !gm->PreDeathCheckInProgress && Time::timeScale() == 1.0f; }, 10.0);
        }
        shot = bot->shootAt(target, longshot::LevelBot::Part::Head, 20.0);
    }
    ASSERT_TRUE(shot);
    ASSERT_TRUE(runUntil([&] { return visibleOnScreen("UI/LevelComplete"); }, 20.0));
    EXPECT_EQ(find("Levels/AiRange/Enemies/GunmanA"), nullptr) << "the corpse took its place";
}

}  // namespace
