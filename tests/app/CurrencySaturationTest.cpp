// Coins, XP and kill totals clamp at the top of the int range: a balance near the top plus a
// reward, paid through the real level-complete path, never stores a negative number.
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "../e2e/BotTest_Support.hpp"
#include "economy/Constants.hpp"
#include "util/Saturating.hpp"

using namespace platform;
using Sniper::Constants;

namespace {

// A copy of the content in which the first level pays the largest reward the catalogue takes.
struct HugeReward : bottest::BotFixture {
    std::filesystem::path content;

    void SetUp() override {
        BotFixture::SetUp();
        useReward("1000000");
    }
    // Rewrites the first level's reward (chapter 0, level 0) in a fresh copy of the content.
    void useReward(const std::string& reward) {
        content = std::filesystem::path(dir) / "content";
        std::filesystem::remove_all(content);
        std::filesystem::copy(LONGSHOT_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        const auto file = content / "data" / "LevelData.json";
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        text = std::regex_replace(text, std::regex("\"rewardCoins\": 100"), "\"rewardCoins\": " + reward,
                                  std::regex_constants::format_first_only);
        std::ofstream(file) << text;
        Resources::setContentRoot(content.string());
        LevelData::setInstance(nullptr);
        SingleSceneTemplate::EconomyManager::clear();
    }
    void TearDown() override {
        Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
        LevelData::setInstance(nullptr);
        BotFixture::TearDown();
    }

    longshot::BotResult winFirstLevel() {
        openLevel(0);
        return bot->play(120.0);
    }
};

}  // namespace

TEST(Saturating, ClampsAtTheIntLimits) {
    struct Case {
        int value;
        long long amount;
        int sum;
    };
    const Case cases[] = {
        {INT_MAX - 10, 100, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN + 5, -100, INT_MIN}, {100, -30, 70},
        {0, 5000000000LL, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(util::saturatingAdd(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
    EXPECT_EQ(util::saturatingMul(2000000000, 2), INT_MAX);
    EXPECT_EQ(util::saturatingMul(-2000000000, 2), INT_MIN);
    EXPECT_EQ(util::saturatingMul(300, 2), 600);
}

// No level pays anywhere near the int limit, but a balance can stand close to it (a save edited
// by hand, years of play): the next reward stops at the top instead of wrapping negative.
TEST_F(HugeReward, AWinOnABalanceNearTheTopStopsThereInsteadOfWrappingNegative) {
    ASSERT_EQ(LevelData::Instance()->levelAtGlobal(0)->rewardCoins, 1000000);
    Constants::SetCoins(INT_MAX - 1000);
    auto won = winFirstLevel();
    ASSERT_TRUE(won.finished && won.won) << longshot::describeResult(0, 0, won) << won.failText;
    engine->runFor(1.0);
    EXPECT_EQ(Constants::GetCoins(), INT_MAX);
    EXPECT_GE(StoredSettings::getInt("Coins", 0), 0);
    EXPECT_GE(StoredSettings::getInt("XP", 0), 0);
}

// A reward past what the catalogue takes is refused by name; the rest of the catalogue stays.
TEST_F(HugeReward, ARewardBeyondTheIntRangeIsRefusedAsOutOfRange) {
    useReward("3000000000");
    std::string error;
    const auto data = LevelData::load(error, "LevelData");
    ASSERT_TRUE(data);
    EXPECT_NE(error.find("chapters[0].levels[0].rewardCoins"), std::string::npos) << error;
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    EXPECT_FALSE(data->isPlayable(0, 0)) << error;
    EXPECT_TRUE(data->isPlayable(0, 1));
}
