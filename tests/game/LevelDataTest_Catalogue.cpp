/*
 * Checks the level catalogue from its JSON file up to the scenes that use it. Levels are addressed
 * two ways, by chapter and level or by one global number counting from 0 across the chapters, and
 * much of the file pins how the two convert, clamp and fail. The catalogue, the stored settings
 * and the run state are process-wide, so the fixtures reset them around each test, and a test
 * installs its catalogue or writes its content files before the first call that reads them. The
 * scene tests then load small scenes into an engine to see that run state and catalogue reach
 * components.
 */
#include <gtest/gtest.h>

#include "LevelDataTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/LevelCompleteReward.hpp"
#include "mission/LevelContentRatio.hpp"
#include "mission/LevelData.hpp"
#include "mission/MissionDataComponents.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Text.hpp"

using Sniper::Constants;

namespace {

// The reset runs on both sides of a test: before it, so that leftovers of another suite in the
// same process do no harm, and after it, so that a catalogue installed here does not outlive the
// test.
struct CatalogueTest : ::testing::Test {
    void SetUp() override { datatest::resetGameState(); }
    void TearDown() override { datatest::resetGameState(); }
};

TEST_F(CatalogueTest, ShippedCatalogueLoadsWithTheFirstChapterAsAuthored) {
    std::string error;
    auto data = LevelData::load(error);
    ASSERT_NE(data, nullptr) << error;
    // The file's own claim must agree with the levels counted, otherwise loading logs a mismatch.
    EXPECT_EQ(data->totalLevels, data->levelCount());
    ASSERT_EQ(data->chapterCount(), 5) << "chapters 2..5 back the chapter-unlock keys";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(data->problems.empty()) << data->problems.front();
    // 6 + 4 * 7 gives the 34 levels expected below. Global numbers start at 0, so the last is 33,
    // and an unlocked value of 32 still leaves one level closed.
    const std::vector<int> sizes = {6, 7, 7, 7, 7};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(data->levelsInChapter(c), sizes[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(data->levelCount(), 34);
    EXPECT_TRUE(data->everyLevelOpen(33));
    EXPECT_FALSE(data->everyLevelOpen(32));
    const Chapter& first = data->chapters[0];
    for (const Level& l : first.levels) EXPECT_TRUE(l.built) << l.name;
    ASSERT_EQ(first.levelCount(), 6);
    // Kill targets of the first chapter in playing order; a change to the shipped file has to be
    // repeated here.
    const std::vector<int> kills = {1, 1, 3, 3, 1, 2};
    for (int l = 0; l < 6; ++l)
        EXPECT_EQ(first.levels[static_cast<size_t>(l)].enemiesToKill, kills[static_cast<size_t>(l)]);
    EXPECT_EQ(first.levels[0].objective, "Eliminate the man in the red jacket smoking by the cross street");
    for (const Chapter& c : data->chapters) {
        EXPECT_FALSE(c.levels.empty()) << c.name;
        for (const Level& l : c.levels) {
            EXPECT_FALSE(l.name.empty());
            EXPECT_FALSE(l.objective.empty()) << l.name;
            EXPECT_GT(l.rewardCoins, 0) << l.name;
        }
    }
    // Rewards rise gently through the campaign: never down, never more than a quarter at a step.
    const std::vector<Level> all = data->GetLevelList();
    // The list is flat, so the first level of a chapter is also compared with the last of the
    // chapter before. The limit is integer arithmetic and rounds down: after 110 coins the next
    // level may pay at most 110 * 5 / 4 = 137.
    for (size_t n = 1; n < all.size(); ++n) {
        EXPECT_GE(all[n].rewardCoins, all[n - 1].rewardCoins) << all[n].name;
        EXPECT_LE(all[n].rewardCoins, all[n - 1].rewardCoins * 5 / 4) << all[n].name;
    }
}

TEST_F(CatalogueTest, RequiredGunsNameWeaponsOfTheWeaponList) {
    auto* data = LevelData::Instance();
    auto* weapons = Sniper::WeaponList::Instance();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(weapons, nullptr);
    // requiredGun is used directly as an index into the weapon list; a null result means that the
    // level asks for a weapon the list does not hold.
    for (const Level& l : data->GetLevelList()) EXPECT_NE(weapons->at(l.requiredGun), nullptr) << l.name;
}

TEST_F(CatalogueTest, LevelListSkipsEmptyChaptersWithoutGaps) {
    // makeCatalogue takes the chapter sizes and names the levels L0, L1 and so on without
    // restarting at a chapter, so the name shows the global number: here L0 and L1, an empty
    // chapter, then L2 to L4.
    auto data = datatest::makeCatalogue({2, 0, 3});
    const std::vector<Level> all = data->GetLevelList();
    ASSERT_EQ(all.size(), 5u);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(all[static_cast<size_t>(n)].name, "L" + std::to_string(n));
    // Two levels precede chapter 2 and the empty chapter adds none, so its first level is number
    // 2. Chapter 1 has no level 0, which gives -1 and not the number of a neighbour.
    EXPECT_EQ(data->globalNumberOf(2, 0), 2);
    EXPECT_EQ(data->globalNumberOf(1, 0), -1);
    EXPECT_EQ(data->levelAtGlobal(4)->name, "L4");
    EXPECT_EQ(data->levelAtGlobal(5), nullptr);
    EXPECT_EQ(data->levelAtGlobal(-1), nullptr);
}

TEST_F(CatalogueTest, GlobalLevelNumberAddsTheStoredChapterSizes) {
    struct Case {
        int chapter, level, want;
    };
    // The static GlobalLevelNumber works from these stored sizes, not from a catalogue; none is
    // installed in this test.
    Constants::SetLevelsInChapter(0, 6);
    Constants::SetLevelsInChapter(1, 4);
    // Chapter 2 was never written: it counts as 1 level.
    const std::vector<Case> cases = {{0, 0, 0}, {0, 5, 5}, {1, 2, 8}, {2, 0, 10}, {3, 1, 12}, {-1, 3, 3}};
    // The sizes of the earlier chapters are summed and the level added: chapter 2, level 0 is 6 +
    // 4 = 10, and chapter 3, level 1 is 6 + 4 + 1 + 1 = 12. A negative chapter has nothing before
    // it, so only the level 3 remains.
    for (const auto& c : cases)
        EXPECT_EQ(LevelData::GlobalLevelNumber(c.chapter, c.level), c.want) << c.chapter << "/" << c.level;
}

TEST_F(CatalogueTest, CurrentLevelClampsAStaleSelectionToTheNearestLevel) {
    // Chapter 0 holds L0 to L2, chapter 1 is empty and chapter 2 holds L3 and L4.
    LevelData::setInstance(datatest::makeCatalogue({3, 0, 2}));
    struct Case {
        int chapter, level;
        const char* want;
        bool logs;
    };
    const std::vector<Case> cases = {
        {0, 1, "L1", false}, {2, 1, "L4", false}, {0, 7, "L2", true},  // past the end of the chapter: its last level
        {0, -2, "L0", true}, {5, 0, "L3", true},                       // chapter gone: the last chapter
        {1, 0, "L2", true},  // empty chapter from below: the last level of the one before
        {-3, 0, "L0", true},
    };
    // The selection has two sources, the chapter from the run state and the level from the stored
    // settings, so both are set. The capture is made anew in each pass, which keeps the log counts
    // of the cases apart.
    for (const auto& c : cases) {
        SessionManager::currentChapter = c.chapter;
        Constants::SetCurrentLevelSelected(c.level);
        platform::LogCapture log;
        EXPECT_EQ(LevelData::Instance()->CurrentLevel().name, c.want) << c.chapter << "/" << c.level;
        EXPECT_EQ(log.count("not in the catalogue"), c.logs ? 1u : 0u) << c.chapter << "/" << c.level;
    }
}

// Covers both ways of having no level: a catalogue without chapters, and no catalogue at all.
// Callers get a default Level with an empty name and no coins instead of a null to check.
TEST_F(CatalogueTest, EmptyOrMissingCatalogueGivesADefaultLevel) {
    LevelData::setInstance(datatest::makeCatalogue({}));
    EXPECT_EQ(LevelData::Instance()->CurrentLevel().name, "");
    LevelData::setInstance(nullptr);
    // With the instance cleared and no file in this content directory, the next access has to try
    // a load and fail. It must stand before SelectedLevel(), or that call would not meet the
    // missing file.
    datatest::ContentDir empty;
    platform::LogCapture log;
    EXPECT_EQ(LevelData::SelectedLevel().rewardCoins, 0);
    EXPECT_EQ(LevelData::Instance(), nullptr);
    // Both SelectedLevel() and Instance() ran without a catalogue, yet one line is expected, so a
    // repeated access must not log again.
    EXPECT_EQ(log.count("Level catalogue unavailable"), 1u) << "a missing file is reported once";
}

// Faults in the outer structure refuse the whole file: load returns null and the error names the
// place. A misspelt top-level key counts as such a fault too. Faults inside a single level are
// handled differently, as the next test shows.
TEST_F(CatalogueTest, UnusableCatalogueFilesFailWithFileAndPath) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // For the truncated text only the file name is required, since the wording of a syntax error
    // is not part of the contract.
    const std::vector<Case> cases = {
        {R"({"chapters": )", "content/data/LevelData.json"},
        {R"([1, 2])", "content/data/LevelData.json: expected an object at the top"},
        {R"({"totalLevels": 3})", "chapters: missing"},
        {R"({"chapters": [{"levels": 4}]})", "chapters[0].levels: expected a list"},
        {R"({"chapters": [7]})", "chapters[0]: expected an object"},
        {R"({"chapterz": []})", "chapterz"},
    };
    for (const auto& c : cases) {
        datatest::ContentDir content;
        content.write("data/LevelData.json", c.json);
        std::string error;
        EXPECT_EQ(LevelData::load(error), nullptr) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

// One bad level is refused on its own: it keeps its slot, so the global numbers of the levels
// after it do not move, and the message names the level and the field.
TEST_F(CatalogueTest, ABadLevelIsRefusedByNameAndTheRestStaysPlayable) {
    // The level text is put into slot 1 of chapter 1, which is why the expected messages speak of
    // chapters[1].levels[1] and level 1:1.
    struct Case {
        const char* level;
        const char* fragment;
    };
    // 5000000000 does not fit a 32-bit int, so the range has to be checked before the value is
    // narrowed. 1e12 counts as a whole number and fails on range, while 2.5 fails for not being
    // whole. The level's name is added to the message only when it has one.
    const std::vector<Case> cases = {
        {R"({"name": "Dock", "enemiesToKill": 0})",
         "content/data/LevelData.json: chapters[1].levels[1].enemiesToKill (level 1:1 \"Dock\"): 0 is out of range (1 "
         "to 1000)"},
        {R"({"enemiesToKill": 5000000000})",
         "chapters[1].levels[1].enemiesToKill (level 1:1): 5000000000 is out of range"},
        {R"({"enemiesToKill": "two"})", "chapters[1].levels[1].enemiesToKill (level 1:1): expected a whole number"},
        {R"({"rewardCoins": -5})", "chapters[1].levels[1].rewardCoins (level 1:1): -5 is out of range"},
        {R"({"rewardCoins": 1e12})", "rewardCoins (level 1:1): 1000000000000"},
        {R"({"requiredGun": 2.5})", "requiredGun (level 1:1): expected a whole number, found 2.5"},
        {R"({"built": "yes"})", "built (level 1:1): expected true or false"},
        {R"({"killz": 1})", "chapters[1].levels[1].killz (level 1:1): is not a field of a level"},
        {R"("a level")", "chapters[1].levels[1] (level 1:1): expected an object"},
    };
    for (const auto& c : cases) {
        datatest::ContentDir content;
        // The file reads A in chapter 0, then B, the bad level and D in chapter 1, giving the
        // global numbers 0, 1, 2 and 3.
        content.write("data/LevelData.json", std::string(R"({"chapters": [{"levels": [{"name": "A"}]},
            {"levels": [{"name": "B"}, )") + c.level +
                                                 R"(, {"name": "D", "enemiesToKill": 2}]}]})");
        platform::LogCapture log;
        std::string error;
        auto data = LevelData::load(error);
        // A refused level fills the error text although load succeeds, so a caller must tell
        // failure by the null result and not by a non-empty error.
        ASSERT_NE(data, nullptr) << c.level;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(log.count(c.fragment), 1u) << "the refusal is logged: " << c.level;
        // The refused level is still counted. If it were dropped, D would move from number 3 to 2
        // and stored progress would point at another level.
        EXPECT_EQ(data->levelCount(), 4);
        EXPECT_FALSE(data->isPlayable(1, 1));
        EXPECT_NE(data->whyNotPlayable(1, 1).find("not played until this is fixed"), std::string::npos);
        EXPECT_TRUE(data->isPlayable(0, 0));
        EXPECT_TRUE(data->isPlayable(1, 2));
        EXPECT_EQ(data->levelAtGlobal(3)->name, "D");
        EXPECT_EQ(data->levelAtGlobal(3)->enemiesToKill, 2);
    }
}

// An unbuilt level is no error: loading reports nothing and the level is counted, but it is not
// playable. whyNotPlayable returns an empty text for a playable level, and for a chapter outside
// the catalogue it gives a reason too.
TEST_F(CatalogueTest, UnbuiltLevelsAreListedButNotPlayable) {
    datatest::ContentDir content;
    content.write("data/LevelData.json",
                  R"({"chapters": [{"levels": [{"name": "Built"}, {"name": "Pier", "built": false}]}]})");
    std::string error;
    auto data = LevelData::load(error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(data->levelCount(), 2);
    EXPECT_TRUE(data->isPlayable(0, 0));
    EXPECT_EQ(data->whyNotPlayable(0, 0), "");
    EXPECT_FALSE(data->isPlayable(0, 1));
    EXPECT_EQ(data->whyNotPlayable(0, 1),
              "level 0:1 (\"Pier\") is not built yet; it is listed in the catalogue but cannot be played");
    EXPECT_EQ(data->whyNotPlayable(3, 0), "no level 3:0 in the level catalogue");
}

TEST_F(CatalogueTest, AReloadThatFailsKeepsTheCatalogueReadBefore) {
    datatest::ContentDir content;
    content.write("data/LevelData.json", R"({"chapters": [{"levels": [{"name": "A"}, {"name": "B"}]}]})");
    // The first access reads the file just written; this is the catalogue that the failed reload
    // has to leave in place.
    ASSERT_NE(LevelData::Instance(), nullptr);
    content.write("data/LevelData.json", R"({"chapters": [{"levels": [{"name": "A"}, )");
    platform::LogCapture log;
    // The file now ends in the middle of a list. reload() must parse the new text completely
    // before it replaces the installed catalogue, otherwise level B would be lost.
    EXPECT_FALSE(LevelData::reload());
    EXPECT_EQ(log.count("keeping the one read before (2 levels)"), 1u);
    ASSERT_NE(LevelData::Instance(), nullptr);
    EXPECT_EQ(LevelData::Instance()->levelAtGlobal(1)->name, "B");
    content.write("data/LevelData.json", R"({"chapters": [{"levels": [{"name": "C"}]}]})");
    // A failed reload does not block later ones: once the file is readable again, its content
    // takes over.
    EXPECT_TRUE(LevelData::reload());
    EXPECT_EQ(LevelData::Instance()->levelAtGlobal(0)->name, "C");
}

// The new-chapter notice stays away once every level is open: with the shipped 34 levels that
// is "LevelsUnlocked" 33.
TEST_F(CatalogueTest, EveryLevelOpenAtTheLastGlobalLevelNumber) {
    auto data = datatest::makeCatalogue({6, 7, 7, 7, 7});
    struct Case {
        int unlocked;
        bool open;
    };
    // The sizes add up to 34, so 33 is the first value that opens everything, and larger values
    // count as open too.
    for (const Case& c : std::vector<Case>{{0, false}, {32, false}, {33, true}, {40, true}, {-1, false}})
        EXPECT_EQ(data->everyLevelOpen(c.unlocked), c.open) << c.unlocked;
    // An empty catalogue needs its own answer: its last number would be -1, and a plain comparison
    // of 0 with -1 would call every level open.
    EXPECT_FALSE(datatest::makeCatalogue({})->everyLevelOpen(0));
}

// totalLevels is only a claim in the file. A wrong one is logged but does not fail the load, and
// the count comes from the chapters, here 2 + 1 = 3.
TEST_F(CatalogueTest, WrongTotalLevelsIsReportedAndTheRealCountUsed) {
    datatest::ContentDir content;
    content.write("data/LevelData.json",
                  R"({"totalLevels": 15, "chapters": [{"levels": [{}, {}]}, {"levels": [{}]}]})");
    platform::LogCapture log;
    std::string error;
    auto data = LevelData::load(error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->levelCount(), 3);
    EXPECT_EQ(log.count("totalLevels says 15 but the chapters hold 3"), 1u);
}

// --- Run state ----------------------------------------------------------------------------------

TEST_F(CatalogueTest, RunStateStartsFromTheStoredSelection) {
    LevelData::setInstance(datatest::makeCatalogue({6, 4, 4}));
    Constants::SetLevelsInChapter(0, 6);
    Constants::SetLevelsInChapter(1, 4);
    Constants::SetCurrentChapter(1);
    Constants::SetCurrentLevelSelected(2);
    SessionManager::SetLevelFromStoredSelection();
    EXPECT_EQ(SessionManager::currentChapter, 1);
    EXPECT_EQ(SessionManager::currentLevelNumber, 8);
}

TEST_F(CatalogueTest, StaleStoredSelectionStartsTheNearestLevelAndIsStoredBack) {
    LevelData::setInstance(datatest::makeCatalogue({6, 4}));
    Constants::SetLevelsInChapter(0, 6);
    Constants::SetLevelsInChapter(1, 4);
    Constants::SetCurrentChapter(1);
    // Chapter 1 has levels 0 to 3, so 9 is clamped to 3. The global number expected below is 6 + 3
    // = 9, which equals the stale value only by coincidence.
    Constants::SetCurrentLevelSelected(9);
    platform::LogCapture log;
    SessionManager::SetLevelFromStoredSelection();
    EXPECT_EQ(SessionManager::currentLevelNumber, 9) << "chapter 1, level 3";
    // The corrected level is written back, so the next read of the stored selection finds a level
    // that exists.
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 3);
    EXPECT_EQ(log.count("not in the catalogue"), 1u);
}

TEST_F(CatalogueTest, StaleStoredChapterSizesFallBackToTheCatalogueNumbering) {
    LevelData::setInstance(datatest::makeCatalogue({2, 2}));
    Constants::SetLevelsInChapter(0, 9);  // the menu has not rewritten the sizes yet
    Constants::SetCurrentChapter(1);
    Constants::SetCurrentLevelSelected(1);
    // The stored size would put the level at 9 + 1 = 10, beyond a catalogue of four levels; the
    // catalogue's own sizes give 2 + 1 = 3.
    SessionManager::SetLevelFromStoredSelection();
    EXPECT_EQ(SessionManager::currentLevelNumber, 3);
}

TEST_F(CatalogueTest, RunStateTakesTheStoredEquippedWeaponOnce) {
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 1);
    platform::StoredSettings::setInt("equiepdWeapon", 2);
    SessionManager::Initialise();
    // The run state holds the stored weapon number plus one, so 2 becomes 3.
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 3);
    SessionManager::currentSelectedGunIndex = 1;
    platform::StoredSettings::setInt("equiepdWeapon", 0);
    SessionManager::Initialise();
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 1) << "set once per process";
    EXPECT_EQ(SessionManager::totalLevels, 15);
    EXPECT_EQ(SessionManager::loadingSceneIndex, SessionManager::SceneNameEnum::MM);
}

// --- Scenes -------------------------------------------------------------------------------------

// Stands in for the level-end "next" button and for the loading scene reading the run state.
struct NextProbe : platform::Behaviour {
    // Static, because the probe of the loading scene belongs to that scene while the test reads
    // the values from outside; -1 means that no probe has read anything yet.
    static inline int seenLevel = -1;
    static inline int seenScene = -1;
    // Set from the scene's JSON: true for the probe in the loading scene, left false for the one
    // that plays the button, so one type serves both roles.
    bool reads = false;
    void awake() override {
        if (!reads) return;
        seenLevel = SessionManager::currentLevelNumber;
        seenScene = static_cast<int>(SessionManager::loadingSceneIndex);
    }
    // The run state is changed before the scene is requested, so that awake() in the new scene
    // finds the next level's values.
    void Next() {
        SessionManager::currentLevelNumber += 1;
        SessionManager::screenNo = 1;
        SessionManager::LEVEL_END = false;
        SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
        platform::SceneManager::current().loadScene("LoadingScene");
    }
    static void describe(platform::TypeBuilder<NextProbe>& t) { t.LS_FIELD(reads).method("Next", &NextProbe::Next); }
};

// The content directory is declared before the engine, so it exists first and is destroyed last,
// and the scene files outlast the engine that loads them.
struct SceneTest : CatalogueTest {
    datatest::ContentDir content;
    platform::Engine engine;
    void SetUp() override {
        CatalogueTest::SetUp();
        // The component registry is one object for the process while SetUp runs for every test, so
        // a static initialiser makes sure that the types are registered only once. The scene files
        // refer to components by these registered types.
        static const bool once = [] {
            auto& r = platform::Registry::instance();
            platform::registerEngineComponents(r);
            registerMissionDataComponents(r);
            r.add<NextProbe>();
            return true;
        }();
        (void)once;
    }
};

TEST_F(SceneTest, RunStateSurvivesASceneLoad) {
    content.write("scenes/GamePlayScene.json",
                  R"({"objects": [{"name": "LevelEnd", "components": [{"type": "NextProbe"}]}]})");
    content.write("scenes/LoadingScene.json",
                  R"({"objects": [{"name": "Loader", "components": [{"type": "NextProbe", "reads": true}]}]})");
    auto& scenes = engine.system<platform::SceneManager>();
    ASSERT_TRUE(scenes.loadSceneNow("GamePlayScene").ok);
    SessionManager::currentChapter = 1;
    SessionManager::currentLevelNumber = 7;
    SessionManager::LEVEL_END = true;
    engine.step(1.0 / 60);

    engine.find("LevelEnd")->getComponent<NextProbe>()->Next();
    // loadScene is a request, unlike loadSceneNow; one step is given to it before the test looks
    // for the new scene's objects.
    engine.step(1.0 / 60);

    ASSERT_NE(engine.find("Loader"), nullptr);
    EXPECT_EQ(engine.find("LevelEnd"), nullptr);
    // 7 + 1 = 8, read in the new scene's awake(). The chapter, which Next() leaves alone, must
    // come through the change of scene as it was.
    EXPECT_EQ(NextProbe::seenLevel, 8) << "the loading scene already sees the next level";
    EXPECT_EQ(NextProbe::seenScene, 2);
    EXPECT_EQ(SessionManager::currentChapter, 1);
    EXPECT_EQ(SessionManager::screenNo, 1);
    EXPECT_FALSE(SessionManager::LEVEL_END);
}

// The text object starts inactive and keeps its "?" until it is switched on; activation is what
// makes the component look up the selected level and write its coins. The selection must therefore
// be set before setActive(true).
TEST_F(SceneTest, LevelCompleteRewardShowsTheSelectedLevelsCoins) {
    LevelData::setInstance(datatest::makeCatalogue({3, 2}));
    SessionManager::currentChapter = 1;
    Constants::SetCurrentLevelSelected(1);
    content.write("scenes/Complete.json", R"({"objects": [
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"name": "Reward", "active": false, "components": [
                {"type": "RectTransform"}, {"type": "Text", "text": "?"},
                {"type": "LevelCompleteReward", "LevelReward": "Canvas/Reward"}]}]}]})");
    ASSERT_TRUE(engine.system<platform::SceneManager>().loadSceneNow("Complete").ok);
    platform::Transform* found = engine.find("Canvas")->transform().find("Reward");
    ASSERT_NE(found, nullptr);
    platform::GameObject* reward = &found->gameObject();
    EXPECT_EQ(reward->getComponent<platform::Text>()->text, "?");
    reward->setActive(true);
    EXPECT_EQ(reward->getComponent<platform::Text>()->text, "104") << "chapter 1, level 1 is global level 4";
}

// Ten 200-wide cards in a 400-wide window; the first `playable` cards' buttons are interactable.
std::string cardStrip(int playable, bool adjust) {
    // Two lists grow together: the card objects themselves and the paths by which LevelCards
    // refers to them, in the same order, so a card's index is the same in both.
    std::string cards, refs;
    for (int i = 0; i < 10; ++i) {
        if (i) {
            cards += ",";
            refs += ",";
        }
        cards += R"({"name": "Card)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                   {"type": "Image"}, {"type": "Button", "interactable": )" +
                 (i < playable ? "true" : "false") + "}]}";
        refs += "\"Canvas/List/Content/Card" + std::to_string(i) + "\"";
    }
    // Inertia is off so the strip stays where it is put, and movement is unrestricted because one
    // case expects a position of 1.3, past the normal range of 0 to 1.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "List", "components": [
            {"type": "RectTransform", "sizeDelta": [400, 100]},
            {"type": "ScrollRect", "content": "Canvas/List/Content", "vertical": false, "inertia": false,
             "movementType": "Unrestricted"},
            {"type": "LevelContentRatio", "myscrollRect": "Canvas/List", "adjustscreen": )" +
           std::string(adjust ? "true" : "false") + R"(, "LevelCards": [)" + refs + R"(]}],
         "children": [{"name": "Content", "components": [
            {"type": "RectTransform", "sizeDelta": [2000, 100], "pivot": [0, 0.5]}], "children": [)" +
           cards + "]}]}]}]}";
}

TEST_F(SceneTest, LevelContentRatioScrollsToTheLastPlayableCard) {
    struct Case {
        int playable;
        bool adjust;
        int wantValue;
        float wantPosition;
    };
    // The position is the index of the last interactable card divided by the ten cards: four
    // playable cards give 3 / 10 = 0.3. With adjustscreen on, 1 is added, giving 1.3. With no
    // playable card both value and position stay 0.
    const std::vector<Case> cases = {
        {4, false, 3, 0.3f}, {4, true, 3, 1.3f}, {10, false, 9, 0.9f}, {0, false, 0, 0.0f}};
    for (const auto& c : cases) {
        content.write("scenes/Cards.json", cardStrip(c.playable, c.adjust));
        ASSERT_TRUE(engine.system<platform::SceneManager>().loadSceneNow("Cards").ok);
        // The step lets the components of the freshly loaded scene run before their results are
        // read.
        engine.step(1.0 / 60);
        auto* ratio = engine.find("List")->getComponent<LevelContentRatio>();
        auto* scroll = engine.find("List")->getComponent<platform::ScrollRect>();
        EXPECT_EQ(ratio->currentValue, c.wantValue) << c.playable << " playable";
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.wantPosition, 1e-3f) << c.playable << " playable";
    }
}

// The component is used bare, without object or scene, so its card list is empty. The position
// must then be a plain 0 and not a division by the card count, and -1 says that there is no such
// card.
TEST_F(SceneTest, LevelContentRatioWithNoCardsDoesNotDivideByZero) {
    LevelContentRatio ratio;
    EXPECT_EQ(ratio.scrollPosition(), 0.0f);
    EXPECT_EQ(ratio.lastInteractableCard(), -1);
}

}  // namespace
