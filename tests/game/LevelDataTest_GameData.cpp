/*
 * Checks the economy tables that EconomyManager builds from the game data JSON, and the fixed
 * texts and identifiers of the template constants. XP, coins, recommended weapons and objectives
 * come from the JSON, while kill targets come from the level catalogue, so tests install a
 * catalogue before they load. The level tables share one index, the global level number. Tables,
 * last error and parsed document are static, and the tests pin that a failed load leaves the
 * earlier tables alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelDataTest_Support.hpp"
#include "mission/LevelData.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/core/Log.hpp"

using SingleSceneTemplate::Constants;
using SingleSceneTemplate::EconomyManager;

namespace {

// The economy tables and the installed catalogue are static, so without the reset one test's load
// would decide what the next one sees, above all where nothing may be loaded yet.
struct GameDataTest : ::testing::Test {
    void SetUp() override { datatest::resetGameState(); }
    void TearDown() override { datatest::resetGameState(); }
};

// Two weapons (the second without upgrades), three levels of rewards.
const char* kGoodData = R"({
  "Shop": {"Weapons": [
    {"id": "w0", "Name": "Starter", "Upgrades": [
      {"Zoom": 4.0, "Range": 300.0, "FireRate": 1.2, "ClipSize": 5.0, "Price": 0},
      {"Zoom": "5.5", "Range": 320, "FireRate": 1.1, "ClipSize": 6.0, "Price": "300"}]},
    {"id": 7, "Name": "Bare", "Upgrades": []}]},
  "LevelsData": {
    "Objectives": ["First", "Second", "Third"],
    "Economy": [{"XP": 10, "Coins": 100, "RecommendedWeapon": 1},
                {"XP": "20", "Coins": 200, "RecommendedWeapon": 2},
                {"XP": 30, "Coins": 300, "RecommendedWeapon": 1}]}})";

// Holds the two shipped files together: the game data repeats the objective and weapon of each
// catalogue level, so editing one file without the other fails here.
TEST_F(GameDataTest, ShippedGameDataCoversEveryCatalogueLevel) {
    ASSERT_TRUE(EconomyManager::loadGameEconomy()) << EconomyManager::lastError();
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    const auto levels = static_cast<size_t>(data->levelCount());
    EXPECT_EQ(EconomyManager::killCountArr.size(), levels);
    EXPECT_EQ(EconomyManager::xpArr.size(), levels);
    EXPECT_EQ(EconomyManager::coinsArr.size(), levels);
    EXPECT_EQ(EconomyManager::recommendedWeaponArr.size(), levels);
    EXPECT_EQ(EconomyManager::objectiveTxts.size(), levels);
    EXPECT_GE(EconomyManager::weaponsEconomyModels.size(), 4u);
    const std::vector<Level> all = data->GetLevelList();
    for (size_t n = 0; n < levels; ++n) {
        EXPECT_EQ(EconomyManager::killCountArr[n], all[n].enemiesToKill) << n;
        EXPECT_EQ(EconomyManager::objectiveTxts[n], all[n].objective) << n;
        // The catalogue counts weapons from 0 and the game data from 1, so requiredGun 0 has to
        // appear as recommended weapon 1.
        EXPECT_EQ(EconomyManager::recommendedWeaponArr[n], all[n].requiredGun + 1) << n;
        EXPECT_GT(EconomyManager::coinsArr[n], 0) << n;
    }
    ASSERT_NE(EconomyManager::JSONDATA, nullptr);
}

TEST_F(GameDataTest, EveryLeafIsReadThroughItsText) {
    LevelData::setInstance(datatest::makeCatalogue({2, 1}));
    // The second argument is only the name to use in error messages; the text itself is passed in
    // and no file is read.
    ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(kGoodData, "GameData.json")) << EconomyManager::lastError();
    ASSERT_EQ(EconomyManager::weaponsEconomyModels.size(), 2u);
    const auto& starter = EconomyManager::weaponsEconomyModels[0];
    EXPECT_EQ(starter.id, "w0");
    EXPECT_EQ(starter.name, "Starter");
    ASSERT_EQ(starter.weaponAtributes.size(), 2u);
    // The second upgrade writes Zoom as "5.5" and Price as "300", in quotes, while Range is a bare
    // 320. Both forms have to give numbers, and the numeric id 7 has to come out as the text "7".
    EXPECT_FLOAT_EQ(starter.weaponAtributes[1].zoom, 5.5f);
    EXPECT_FLOAT_EQ(starter.weaponAtributes[1].range, 320.0f);
    EXPECT_FLOAT_EQ(starter.weaponAtributes[1].fireRate, 1.1f);
    EXPECT_FLOAT_EQ(starter.weaponAtributes[1].clipSize, 6.0f);
    EXPECT_EQ(starter.weaponAtributes[1].price, 300);
    EXPECT_EQ(EconomyManager::weaponsEconomyModels[1].id, "7");
    EXPECT_TRUE(EconomyManager::weaponsEconomyModels[1].weaponAtributes.empty()) << "no upgrades, no attributes";
    EXPECT_EQ(EconomyManager::xpArr, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(EconomyManager::coinsArr, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(EconomyManager::recommendedWeaponArr, (std::vector<int>{1, 2, 1}));
    // The JSON has no kill counts; 1, 2, 3 are the targets makeCatalogue gives to the three levels
    // of {2, 1}.
    EXPECT_EQ(EconomyManager::killCountArr, (std::vector<int>{1, 2, 3}));
}

// The stale claim is tried below and above the true count, with 2 and with 40, and both times the
// table has one entry for each of the five levels. The empty chapter in the middle adds none.
TEST_F(GameDataTest, KillTargetsFollowTheCatalogueNotItsTotalLevelsClaim) {
    auto catalogue = datatest::makeCatalogue({2, 0, 3});
    catalogue->totalLevels = 2;  // stale claim: five levels are there
    LevelData::setInstance(catalogue);
    ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(kGoodData, "GameData.json"));
    EXPECT_EQ(EconomyManager::killCountArr, (std::vector<int>{1, 2, 3, 4, 5}));
    catalogue->totalLevels = 40;
    // Rebuilds the kill targets alone, without another load of the game data.
    EconomyManager::loadKillCounts();
    EXPECT_EQ(EconomyManager::killCountArr.size(), 5u);
}

// The tables can differ in length: six kill targets from the catalogue {4, 2}, but three entries
// from the JSON. Level 5 is thus valid for KillCount and past the end for Xp, and each reader must
// check against its own table.
TEST_F(GameDataTest, ReadsPastATableGiveZeroWithOneLogLine) {
    LevelData::setInstance(datatest::makeCatalogue({4, 2}));
    ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(kGoodData, "GameData.json"));
    // The Economy array is shorter than the catalogue: XP and coins stop at level 2.
    EXPECT_EQ(EconomyManager::KillCount(5), 6);
    EXPECT_EQ(EconomyManager::Xp(2), 30);
    // Capturing starts after the two valid reads, so the five lines counted at the end belong to
    // the five bad reads that follow, one of them with a negative level.
    platform::LogCapture log;
    EXPECT_EQ(EconomyManager::Xp(5), 0);
    EXPECT_EQ(log.count("xpArr has no entry for level 5"), 1u);
    EXPECT_EQ(EconomyManager::Coins(3), 0);
    EXPECT_EQ(EconomyManager::RecommendedWeapon(-1), 0);
    EXPECT_EQ(EconomyManager::KillCount(6), 0);
    EXPECT_EQ(EconomyManager::ObjectiveText(3), "");
    EXPECT_EQ(log.lines().size(), 5u) << "one line per bad read";
}

// The catalogue is installed directly, so the empty content directory takes away only the game
// data. The load fails, yet the kill targets are filled, since they need nothing from the missing
// file.
TEST_F(GameDataTest, MissingGameDataFailsAndTheMissionRunsOnTheCatalogue) {
    LevelData::setInstance(datatest::makeCatalogue({3}));
    datatest::ContentDir empty;
    EXPECT_FALSE(EconomyManager::loadGameEconomy());
    EXPECT_NE(EconomyManager::lastError().find("GameData"), std::string::npos) << EconomyManager::lastError();
    EXPECT_EQ(EconomyManager::killCountArr, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(EconomyManager::xpArr.empty());
    EXPECT_EQ(EconomyManager::JSONDATA, nullptr);
}

TEST_F(GameDataTest, BadGameDataFailsNamingFileAndPathAndKeepsTheLastGoodLoad) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Where an entry belongs to a catalogue level, the message adds it: with chapters of 2 and 1
    // levels, Economy[1] is level 0:1 and Objectives[2] is level 1:0. In the list [3, {"a": 1}]
    // the number passes as text, so the object at index 1 is the one reported.
    const std::vector<Case> cases = {
        {R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": [], "Economy": [{"XP": "ten", "Coins": 1, "RecommendedWeapon": 1}]}})",
         "content/data/GameData.json: LevelsData.Economy[0].XP: expected a whole number, found \"ten\""},
        {R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": [], "Economy": [{"XP": 1.5, "Coins": 1, "RecommendedWeapon": 1}]}})",
         "content/data/GameData.json: LevelsData.Economy[0].XP: expected a whole number, found \"1.5\""},
        {R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": [], "Economy": [{"XP": 1, "RecommendedWeapon": 1}]}})",
         "content/data/GameData.json: LevelsData.Economy[0].Coins: expected a whole number, found nothing"},
        {R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": [], "Economy": [{"XP": 1, "Coins": 1, "RecommendedWeapon": 1},
            {"XP": 1, "Coins": 99999999999, "RecommendedWeapon": 1}]}})",
         "content/data/GameData.json: LevelsData.Economy[1].Coins: 99999999999 is out of range (whole numbers from "
         "-2147483648 to 2147483647); this is level 0:1 \"L1\""},
        {R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": ["a", "b", [1]], "Economy": []}})",
         "content/data/GameData.json: LevelsData.Objectives[2]: expected a text, found a list; this is level 1:0 "
         "\"L2\""},
        {R"({"Shop": {"Weapons": [{"id": "a", "Name": "A", "Upgrades": [{"Zoom": "x", "Range": 1, "FireRate": 1, "ClipSize": 1, "Price": 1}]}]},
            "LevelsData": {"Objectives": [], "Economy": []}})",
         "content/data/GameData.json: Shop.Weapons[0].Upgrades[0].Zoom: expected a decimal number, found \"x\""},
        {R"({"Shop": {"Weapons": [{"id": "a", "Name": "A"}]}, "LevelsData": {"Objectives": [], "Economy": []}})",
         "content/data/GameData.json: Shop.Weapons[0].Upgrades: missing (a list is needed)"},
        {R"({"Shop": {"Weapons": []}, "LevelsData": {"Objectives": [3, {"a": 1}], "Economy": []}})",
         "content/data/GameData.json: LevelsData.Objectives[1]: expected a text, found an object"},
        {R"({"LevelsData": {"Objectives": [], "Economy": []}})", "content/data/GameData.json: Shop: missing"},
        {R"([1, 2])", "content/data/GameData.json: expected an object at the top"},
        {R"({"Shop": )", "content/data/GameData.json: "},
    };
    LevelData::setInstance(datatest::makeCatalogue({2, 1}));
    // Loaded once, before the loop and not inside it, so the tables have to survive all the failed
    // loads one after another.
    ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(kGoodData, "content/data/GameData.json"));
    for (const auto& c : cases) {
        datatest::ContentDir content;
        content.write("data/GameData.json", c.json);
        EXPECT_FALSE(EconomyManager::loadGameEconomy()) << c.json;
        // rfind with position 0 can match only at the very start, so each expected text is a
        // required beginning. For the truncated JSON that leaves the parser's own wording open.
        EXPECT_EQ(EconomyManager::lastError().rfind(c.message, 0), 0u) << EconomyManager::lastError();
        // XP comes before other fields in an entry, and a bad entry may follow good ones, so
        // values must be collected aside and put in place only when the whole document has been
        // accepted.
        EXPECT_EQ(EconomyManager::xpArr, (std::vector<int>{10, 20, 30})) << "a failed load changes no table";
        EXPECT_EQ(EconomyManager::weaponsEconomyModels.size(), 2u);
        EXPECT_EQ(EconomyManager::objectiveTxts.size(), 3u);
        EXPECT_EQ(EconomyManager::killCountArr, (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(GameDataTest, SectionLoadersRebuildFromTheLastDocument) {
    LevelData::setInstance(datatest::makeCatalogue({3}));
    // The section loaders work from the document kept by the last successful load; with none kept
    // they report failure.
    EXPECT_FALSE(EconomyManager::loadObjectiveTxts()) << "nothing loaded yet";
    ASSERT_TRUE(EconomyManager::loadGameEconomyFromText(kGoodData, "GameData.json"));
    EconomyManager::objectiveTxts.clear();
    // A wrong entry instead of an empty table shows that the loader replaces the content:
    // appending would give 9, 10, 20, 30.
    EconomyManager::xpArr = {9};
    EconomyManager::weaponsEconomyModels.clear();
    EXPECT_TRUE(EconomyManager::loadObjectiveTxts());
    EXPECT_TRUE(EconomyManager::LoadlevelRewardsandChallenge());
    EXPECT_TRUE(EconomyManager::loadWeaponEconomyModels());
    EXPECT_EQ(EconomyManager::objectiveTxts, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(EconomyManager::xpArr, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(EconomyManager::weaponsEconomyModels.size(), 2u);
}

// --- Template constants -------------------------------------------------------------------------

TEST_F(GameDataTest, FailHintTexts) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "Game Over. Improve your skills"},
        {1, "You Failed the Mission, NO HEADSHOT. Traitor has survived"},
        {2, "You KILLED an Innocent Bystander"},
        {3, "You Killed the Wrong Guy!"},
        {4, "Too Slow. The Criminal has Escaped"},
        {5, "Too Slow. The Criminal has Escaped"},
        {6, "You cannot kill Police Officers!"},
        {7, "You wasted the Bullet!"},
        {8, "Watch out for the Sniper!"},
        {9, "Rescue The Hostage First!"},
        {10, "Too Slow. The Terrorist has Succeeded"},
        {11, "The Drone has captured your location. You are DOOMED"},
        {12, "You failed to make it look like an Accident"},
        {13, ""},
        {-1, ""},
        {1000, ""},
    };
    for (auto [hint, text] : cases) EXPECT_EQ(Constants::LevelFailHintTexts(hint), text) << hint;
    // The enum form has to agree with the plain number, here POLICE_KILL with hint 6.
    EXPECT_EQ(Constants::LevelFailHintTexts(Constants::LevelFailHintEnum::POLICE_KILL),
              "You cannot kill Police Officers!");
}

TEST_F(GameDataTest, SceneNamesAndServiceIdentifiers) {
    using S = Constants::SceneNameEnum;
    EXPECT_EQ(Constants::SceneName(S::LoadingScene), "LoadingScene");
    EXPECT_EQ(Constants::SceneName(S::MM), "MM");
    EXPECT_EQ(Constants::SceneName(S::GamePlayScene), "GamePlayScene");
    EXPECT_EQ(Constants::SceneName(S::SplashScene), "SplashScene");
    // A value outside the named scenes gives an empty name, so the result has to be checked before
    // it is used to load a scene.
    EXPECT_EQ(Constants::SceneName(static_cast<S>(9)), "");
    using A = Constants::AchievementID;
    std::vector<std::string> ids;
    // The achievements are numbered 0 to 7 without gaps, which lets the loop reach them by cast; 8
    // is the first value past the end and gives an empty identifier below.
    for (int a = 0; a <= 7; ++a) {
        ids.push_back(Constants::GetAchievementID(static_cast<A>(a)));
        EXPECT_FALSE(ids.back().empty()) << a;
    }
    // std::unique finds only neighbouring duplicates, so the identifiers are sorted first; if it
    // returns end(), no two were equal.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "each achievement has its own identifier";
    EXPECT_EQ(Constants::GetAchievementID(static_cast<A>(8)), "");
    EXPECT_FALSE(Constants::GetLeaderBoardID().empty());
}

}  // namespace
