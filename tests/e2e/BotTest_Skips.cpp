// A level that cannot be played is never opened, and never swapped for another level.
#include <gmock/gmock.h>

#include "BotTest_Support.hpp"

using ::testing::HasSubstr;

namespace {

struct BotSkips : bottest::BotFixture {};

TEST_F(BotSkips, LevelsThatCannotBePlayedAreNotOpened) {
    auto data = std::make_shared<LevelData>(*LevelData::Instance());
    data->chapters.at(2).levels.at(0).built = false;  // whatever the shipped catalogue says by now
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
    // One more level at the end of the campaign: the catalogue says it is built; the scene has no
    // level object for it.
    Chapter& last = data->chapters.back();
    last.levels.push_back(last.levels.front());
    last.levels.back().built = true;
    last.levels.back().problem.clear();
    LevelData::setInstance(data);
    const int c = data->chapterCount() - 1, l = data->levelsInChapter(c) - 1;
    const std::string why = longshot::openLevel(*engine, *data, c, l);
    EXPECT_THAT(why, HasSubstr("no level object for level " + std::to_string(c) + ":" + std::to_string(l) +
                               " (global number " + std::to_string(data->globalNumberOf(c, l)) + ")"));
    EXPECT_THAT(why, HasSubstr("no other level is played in its place"));
    // The same level of the first chapter opens.
    EXPECT_EQ(longshot::openLevel(*engine, *data, 0, 5), "");
    EXPECT_EQ(SessionManager::currentLevelNumber, 5);
}

}  // namespace
