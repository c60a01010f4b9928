// The first chapter played start to finish by the bot, each level through the HUD controls.
#include "BotTest_Support.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"

using namespace platform;

namespace {

struct FirstChapter : bottest::BotFixture {};

}  // namespace

TEST_F(FirstChapter, BotWinsEveryLevelOfTheFirstChapter) {
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    const int levels = static_cast<int>(data->chapters.at(0).levels.size());
    ASSERT_EQ(levels, 6);
    for (int l = 0; l < levels; ++l) {
        SessionManager::LEVEL_END = false;
        openLevel(l);
        const longshot::BotResult r = bot->play();
        SCOPED_TRACE(longshot::describeResult(0, l, r));
        EXPECT_TRUE(r.won) << longshot::describeResult(0, l, r);
        EXPECT_EQ(r.kills, data->chapters[0].levels[static_cast<size_t>(l)].enemiesToKill);
        // Only the people who had to go went: no shot was wasted on a passer-by.
        EXPECT_LE(r.shots, r.kills);
        // The last kill was the slow bullet's, and the game came back to normal speed.
        EXPECT_NE(find("BulletHolder"), nullptr) << "the level did not end with the bullet camera";
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    }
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
