// A level that cannot be played is never opened, and never swapped for another level.
#include <gmock/gmock.h>

#include "BotTest_Support.hpp"

using ::testing::HasSubstr;

namespace {

struct BotSkips : bottest::BotFixture {};

TEST_F(BotSkips, LevelsThatCannotBePlayedAreNotOpened) {
    auto data = std::make_shared<LevelData>(*LevelData::Instance());
    data->chapters.at(2).levels.at(1).problem =
        "content/data/LevelData.json: chapters[2].levels[1].rewardCoins: refused";
    LevelData::setInstance(data);
    struct Case {
        int chapter, level;
        const char* why;
    };
    const std::vector<Case> cases = {
        {2, 0, "level 2:0 (\"Convoy\") is not built yet"},
        {2, 1, "chapters[2].levels[1].rewardCoins: refused"},
        {9, 0, "no level 9:0 in the level catalogue"},
        {0, 6, "no level 0:6 in the level catalogue"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(longshot::openLevel(*engine, *data, c.chapter, c.level), HasSubstr(c.why));
        EXPECT_EQ(GamePlayManager::instance.get(), nullptr) << "the gameplay scene was opened for " << c.why;
    }
}

TEST_F(BotSkips, ABuiltLevelWithoutALevelObjectIsNotPlayedInAnothersPlace) {
    auto data = std::make_shared<LevelData>(*LevelData::Instance());
    data->chapters.at(2).levels.at(0).built = true;  // the catalogue says so; the scene has no such level
    LevelData::setInstance(data);
    const std::string why = longshot::openLevel(*engine, *data, 2, 0);
    EXPECT_THAT(why, HasSubstr("no level object for level 2:0 (global number 13)"));
    EXPECT_THAT(why, HasSubstr("no other level is played in its place"));
    // The same level of the first chapter opens.
    EXPECT_EQ(longshot::openLevel(*engine, *data, 0, 5), "");
    EXPECT_EQ(SessionManager::currentLevelNumber, 5);
}

}  // namespace
