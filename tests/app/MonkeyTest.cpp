// The monkey's checks catch the faults they are there for; and a short run from the loading
// scene plays missions to a result screen through random input.
#include <fstream>
#include <functional>

#include "../game/MissionTest_Support.hpp"
#include "app/Monkey.hpp"
#include "economy/Constants.hpp"

using namespace platform;

namespace {

// Adds nothing to the mission fixture; the name only groups these tests. The engine and the data
// folder in dir come from the base.
struct MonkeyChecks : missiontest::MissionFixture {};

}  // namespace

TEST_F(MonkeyChecks, EachBrokenInvariantIsReported) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> breakIt;
        const char* report;
    };
    // Each row breaks one thing, either in the stored values or in the files on disk, and names
    // the report it must cause. The row that lowers progress relies on the 3 unlocked levels
    // stored at the top of the loop.
    const Case cases[] = {
        {"negative coins", [](const std::string&) { Sniper::Constants::SetCoins(-5); }, "coins went negative (-5)"},
        {"progress back", [](const std::string&) { Sniper::Constants::SetUnlockedLevels(0, 1); },
         "unlocked levels of chapter 0 fell from 3 to 1"},
        {"corrupt file", [](const std::string& dir) { std::ofstream(dir + "/settings.json.corrupt-1") << "{"; },
         "left behind in the data folder: settings.json.corrupt-1"},
        {"temp file", [](const std::string& dir) { std::ofstream(dir + "/settings.json.tmp") << "{"; },
         "left behind in the data folder: settings.json.tmp"},
        {"unparsable save", [](const std::string& dir) { std::ofstream(dir + "/settings.json") << "{\"ints\": 3"; },
         "the settings file does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredSettings::deleteAll();
        Sniper::Constants::SetUnlockedLevels(0, 3);
        // Writes a settings file that parses, replacing the broken one a previous case may have
        // left.
        ASSERT_TRUE(StoredSettings::save());
        std::error_code ec;
        // The cases share one data folder, so stray files from earlier rows must go or the first
        // check below would report them.
        for (const char* stray : {"/settings.json.corrupt-1", "/settings.json.tmp"})
            std::filesystem::remove(dir + stray, ec);
        longshot::Monkey monkey(*engine, dir, 1);
        monkey.check();
        // The first check has to come back empty; only then can the report after breakIt be put
        // down to the break.
        ASSERT_EQ(monkey.broken(), "");
        c.breakIt(dir);
        monkey.check();
        EXPECT_NE(monkey.broken().find(c.report), std::string::npos) << monkey.broken();
    }
}

TEST_F(MonkeyChecks, RandomPlayFromTheLoadingSceneReachesAResultScreen) {
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    longshot::Monkey monkey(*engine, dir, 7);
    // Five minutes of play: the first mission is the training one, with its opening and steps.
    while (monkey.stats().frames < 60 * 300 && monkey.stats().resultScreens == 0 && monkey.broken().empty())
        monkey.act();
    // The loop also ends on a broken invariant, so this comes first and prints what went wrong
    // before the counts are judged.
    EXPECT_EQ(monkey.broken(), "");
    EXPECT_GE(monkey.stats().missions, 1);
    EXPECT_GE(monkey.stats().resultScreens, 1) << longshot::describeMonkey(monkey.stats());
}
