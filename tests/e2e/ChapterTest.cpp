// Every built level played start to finish by the bot, each through the HUD controls.
#include "BotTest_Support.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"

using namespace platform;

namespace {

struct FirstChapter : bottest::BotFixture {};

}  // namespace

TEST_F(FirstChapter, BotWinsEveryBuiltLevel) {
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelsInChapter(0), 6);
    int played = 0;
    for (int c = 0; c < data->chapterCount(); ++c)
        for (int l = 0; l < data->levelsInChapter(c); ++l) {
            if (!data->isPlayable(c, l)) continue;
            ++played;
            SessionManager::LEVEL_END = false;
            openLevel(c, l);
            const longshot::BotResult r = bot->play();
            SCOPED_TRACE(longshot::describeResult(c, l, r));
            EXPECT_TRUE(r.won) << longshot::describeResult(c, l, r);
            // A car crashed by its tyre wins with no kill at all.
            if (!bot->lastShotAtASetPiece() || r.kills > 0) {
                EXPECT_EQ(r.kills, data->levelAt(c, l)->enemiesToKill);
            }
            // Only the people who had to go went: no shot was wasted on a passer-by. Shots into
            // tyres, drones, loads, barrels and panes are the level's way in, not misses.
            EXPECT_LE(r.shots, r.kills + r.setPieceShots);
            // The last kill was the slow bullet's, and the game came back to normal speed. A shot
            // into an AI enemy's body part is never handed to the slow bullet, so a level that
            // holds them may end without it; so may one won by a blast, a fall or a crash.
            const LevelScript* script =
                GamePlayManager::instance ? GamePlayManager::instance->currentLevelScript.get() : nullptr;
            if (script && script->AICharacters.empty() && !bot->lastShotAtASetPiece()) {
                EXPECT_NE(find("BulletHolder"), nullptr) << "the level did not end with the bullet camera";
            }
            // The kill camera holds its slow motion for its own real seconds, and may still hold
            // it as the result screen opens after a close shot; it must let go soon after.
            for (int i = 0; i < 60 * 10 && Time::timeScale() != 1.0f; ++i) bot->frame();
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        }
    // The first chapter is built; later ones join this run as their places are built.
    EXPECT_GE(played, 6);
}

TEST_F(FirstChapter, TheWaveLevelSendsItsSecondWaveAfterTheLookoutFalls) {
    openLevel(3);
    ASSERT_TRUE(bot->pressStart());
    GameObject* a = bot->character("PartnerA");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->activeSelf());
    ASSERT_TRUE(bot->shootAt(bot->character("Lookout"), longshot::LevelBot::Part::Body));
    bot->frame();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(find("UI/HUD/WaveWarning")->activeSelf());
}
