/*
 * Checks the device services: opening web links from a configured list, vibration, quitting, the
 * quality level and the reading of the memory size. The link tests write their own Links file into
 * a scratch content root and install a recording opener, so a URL that gets past the checks lands
 * in a vector instead of a browser. Device, Resources and Log are used through static calls whose
 * state outlives a test, so the link fixture undoes its changes in TearDown().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ScratchDir.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/services/Device.hpp"

using namespace platform;

namespace {

// A content folder of our own with a Links file, and an opener that records what it was given.
struct DeviceLinksTest : ::testing::Test {
    ScratchDir content;
    std::vector<std::string> opened;

    void SetUp() override {
        content.write("data/Links.json", R"json({
            "privacyPolicy": "https://longshot.example/privacy",
            "oldSite": "http://longshot.example/old",
            "local": "file:///etc/passwd",
            "script": "javascript:alert(1)",
            "spaced": "https://longshot.example/a b",
            "notText": 5
        })json");
        useContent(content.path());
        // The opener captures this, so TearDown() has to remove it before the fixture object is
        // destroyed.
        Device::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        Device::setUrlOpener(nullptr);
        useContent(LONGSHOT_CONTENT_DIR);
    }
    static void useContent(const std::string& root) {
        // The root changes before the reload, so that the links are read from the new folder and
        // not once more from the old one.
        Resources::setContentRoot(root);
        Device::reloadLinks();
    }
};

TEST_F(DeviceLinksTest, LeavesOutConfiguredLinksThatAreNotPlainWebAddresses) {
    LogCapture log;
    Log::setConsole(false);
    const auto& links = Device::links();
    Log::setConsole(true);
    // Six entries minus four: the file and javascript schemes, the address with a space and the
    // number are dropped, while plain http is accepted beside https.
    EXPECT_EQ(links.size(), 2u);
    EXPECT_EQ(links.count("privacyPolicy"), 1u);
    EXPECT_EQ(links.count("oldSite"), 1u);
    EXPECT_EQ(log.count("left out"), 4u);
}

struct UrlCase {
    const char* url;
    bool opens;
};

// Inherits the Links file and the recording opener and adds one URL as a parameter, so each case
// starts with a new fixture and an empty opened list.
class OpenUrlTest : public DeviceLinksTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenUrlTest, OpensOnlyConfiguredWebLinks) {
    Log::setConsole(false);
    const bool ok = Device::openUrl(GetParam().url);
    Log::setConsole(true);
    EXPECT_EQ(ok, GetParam().opens);
    if (GetParam().opens)
        EXPECT_EQ(opened, std::vector<std::string>{GetParam().url});
    else
        EXPECT_TRUE(opened.empty()) << "a refused link must never reach the opener";
}

// A URL has to equal an accepted entry as a whole: the cases with a query, a trailing newline or
// shell text all begin with the configured privacy address and are still refused.
INSTANTIATE_TEST_SUITE_P(
    Links, OpenUrlTest,
    ::testing::Values(UrlCase{"https://longshot.example/privacy", true}, UrlCase{"http://longshot.example/old", true},
                      UrlCase{"https://longshot.example/elsewhere", false},    // web, but not ours
                      UrlCase{"https://longshot.example/privacy?x=1", false},  // not the exact link
                      UrlCase{"file:///etc/passwd", false},                    // configured, not web
                      UrlCase{"javascript:alert(1)", false}, UrlCase{"https://longshot.example/a b", false},
                      UrlCase{"https://longshot.example/privacy; rm -rf ~", false},
                      UrlCase{"https://longshot.example/privacy\n", false}, UrlCase{"https://", false},
                      UrlCase{"", false}));

TEST_F(DeviceLinksTest, OpensByNameAndRefusesUnknownNames) {
    Log::setConsole(false);
    EXPECT_TRUE(Device::openLink("privacyPolicy"));
    // This name is in the file, but its file address was dropped on loading, so it is refused just
    // like a name that does not exist.
    EXPECT_FALSE(Device::openLink("local"));
    EXPECT_FALSE(Device::openLink("noSuchLink"));
    Log::setConsole(true);
    EXPECT_EQ(opened, std::vector<std::string>{"https://longshot.example/privacy"});
}

TEST_F(DeviceLinksTest, WithoutAnOpenerNothingOpens) {
    // Removes the opener that SetUp() installed. The address below is an accepted one, so the
    // refusal comes from the missing opener and not from the link checks.
    Device::setUrlOpener(nullptr);
    LogCapture log;
    Log::setConsole(false);
    EXPECT_FALSE(Device::openUrl("https://longshot.example/privacy"));
    Log::setConsole(true);
    EXPECT_TRUE(log.contains("no way to open links"));
}

TEST_F(DeviceLinksTest, AMissingOrBrokenLinksFileRefusesEverything) {
    // An empty text stands for no file at all; the other two are broken JSON and valid JSON whose
    // root is an array instead of an object.
    for (const char* text : {"", "{not json", "[\"https://longshot.example/privacy\"]"}) {
        SCOPED_TRACE(text);
        if (*text)
            content.write("data/Links.json", text);
        else
            std::filesystem::remove(content.file("data/Links.json"));
        // Drops the links known from SetUp() or the previous round, so that each text is judged by
        // itself.
        Device::reloadLinks();
        LogCapture log;
        Log::setConsole(false);
        EXPECT_FALSE(Device::openUrl("https://longshot.example/privacy"));
        Log::setConsole(true);
        EXPECT_TRUE(log.contains("no web link can be opened"));
    }
    EXPECT_TRUE(opened.empty());
}

// The game's own links file: every entry must survive the checks, or a button would do nothing.
TEST(DeviceContentTest, EveryShippedLinkIsAPlainWebAddress) {
    Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
    Device::reloadLinks();
    auto text = Resources::loadText("data/Links");
    ASSERT_TRUE(text.has_value());
    json::Document doc;
    json::ParseError err;
    ASSERT_TRUE(json::Document::parse(*text, doc, err)) << err.message;
    LogCapture log;
    // A dropped entry would make the loaded list shorter than the root object of the file, so
    // equal sizes mean that each entry was kept.
    EXPECT_EQ(Device::links().size(), doc.root().size());
    EXPECT_EQ(log.count("left out"), 0u);
    EXPECT_TRUE(Device::links().count("privacyPolicy"));
    EXPECT_TRUE(Device::links().count("storePage"));
}

TEST(DeviceTest, VibrateCountsAndCallsTheBackend) {
    Device::resetVibrationCount();
    Device::vibrate();  // no vibrator installed: still counted, no crash
    int calls = 0;
    Device::setVibrator([&] { ++calls; });
    Device::vibrate();
    Device::vibrate();
    // The vibrator holds a reference to the local calls, so it must be removed before the test
    // returns.
    Device::setVibrator(nullptr);
    // One call without a backend and two with it: three are counted, two delivered.
    EXPECT_EQ(Device::vibrationCount(), 3);
    EXPECT_EQ(calls, 2);
}

TEST(DeviceTest, QuitAsksTheEngineToStop) {
    Engine engine;
    EXPECT_FALSE(engine.quitRequested());
    // No engine is passed in, so quit() has to find the live one itself.
    Device::quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(DeviceTest, QualityLevelIsClampedAndAnnouncedOncePerChange) {
    std::vector<int> seen;
    Subscription sub = Device::onQualityLevelChanged.subscribe([&](int l) { seen.push_back(l); });
    // Starting at the top level makes the 0 below a real change, whatever level an earlier test
    // left. An announcement made here is cleared away.
    Device::setQualityLevel(Device::kMaxQualityLevel);
    seen.clear();
    Device::setQualityLevel(0);
    Device::setQualityLevel(0);
    Device::setQualityLevel(-5);
    Device::setQualityLevel(1);
    Device::setQualityLevel(99);
    EXPECT_EQ(Device::qualityLevel(), Device::kMaxQualityLevel);
    // The second 0 and the -5, clamped to 0, change nothing; 99 is clamped to the top level, 2.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(DeviceTest, ReadsMemTotalFromMemInfo) {
    struct Case {
        const char* text;
        std::optional<int> mb;
    };
    // The kB figure is divided by 1024 and rounded down: 16303212 / 1024 is about 15921.1, which
    // gives 15921. A missing line, missing digits, a missing unit or a number too large gives no
    // value instead of a zero.
    const Case cases[] = {
        {"MemTotal:       16303212 kB\nMemFree:         1000 kB\n", 15921},
        {"MemFree: 5 kB\nMemTotal: 2048 kB", 2},
        {"MemTotal:\t1048576 kB\r\n", 1024},
        {"MemFree: 5 kB\n", std::nullopt},
        {"MemTotal: lots kB\n", std::nullopt},
        {"MemTotal: 1024\n", std::nullopt},
        {"MemTotal: 99999999999999999999999 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Device::parseMemInfo(c.text), c.mb) << c.text;

    EXPECT_GE(Device::systemMemoryMB(), 0);
    Device::overrideSystemMemoryMB(512);
    EXPECT_EQ(Device::systemMemoryMB(), 512);
    // Lifts the override, which would otherwise stay in force for later tests.
    Device::overrideSystemMemoryMB(std::nullopt);
}

}  // namespace
