// The last chapter's set pieces, left alone by a player who presses START and never fires: each
// level must end in the failure its threat promises, at the right time. The bot's chapter run
// shows that they can be won; this shows that they can be lost.
#include <algorithm>

#include "BotTest_Support.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"

using namespace platform;
using Hint = SingleSceneTemplate::Constants::LevelFailHintEnum;

namespace {

struct LastChapter : bottest::BotFixture {};

std::string oneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

}  // namespace

TEST_F(LastChapter, EachThreatEndsTheMissionWhenNobodyStopsIt) {
    struct Case {
        int level;
        Hint hint;
        double notBefore, by;  // game seconds after START
    };
    const Case cases[] = {
        // The armoured car drives 180 m at 4 m/s and gets away.
        {4, Hint::CRIMINAL_CAR_ESCAPED, 40.0, 55.0},
        // The police car waits 30 s, then reaches the helipad.
        {6, Hint::CRIMINAL_CAR_ESCAPED, 35.0, 60.0},
        // The buyer hands his case over and walks back to his car with the goods.
        {2, Hint::WORK_DONE, 25.0, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        newEngine();
        // The menus clear the last mission's end before the next one, as the chapter run does.
        SessionManager::LEVEL_END = false;
        openLevel(4, c.level);
        ASSERT_TRUE(bot->pressStart());
        const double t = secondsToResult(c.by + 5.0);
        ASSERT_GT(t, 0.0) << "the mission never ended";
        EXPECT_GE(t, c.notBefore);
        EXPECT_LE(t, c.by);
        const longshot::BotResult r = bot->result();
        EXPECT_FALSE(r.won);
        EXPECT_EQ(r.failText, oneLine(SingleSceneTemplate::Constants::LevelFailHintTexts(c.hint)));
        EXPECT_EQ(r.shots, 0);
    }
}

// The tour before the city level: SKIP pressed through the pointer hands the screen back to the
// HUD and starts the level once; the marks are walking by then.
TEST_F(LastChapter, TheCityTourIsSkippedThroughItsButton) {
    openLevel(4, 0);
    ASSERT_TRUE(bot->pressStart());
    GameObject* tour = find("Levels/Level28/Tour");
    ASSERT_NE(tour, nullptr);
    EXPECT_FALSE(tour->activeSelf());
    EXPECT_TRUE(find("UI/HUD")->activeInHierarchy());
    auto* script = GamePlayManager::instance->currentLevelScript.get();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->started());
    EXPECT_TRUE(find("UI/HUD/FireButton")->activeInHierarchy());
}
