/*
 * Feeds argument lists to parseCommandLine and checks both halves of its result: the filled
 * options when the input is good, and the error text when it is not. An empty error means the
 * parse succeeded, so the tests for good input check it before they trust the options. The tables
 * of bad input look for a fragment of the message, which leaves the rest of its wording free to
 * change. Two tests also search the usage text, so a flag dropped from the help shows up here.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.hpp"

using namespace longshot;

TEST(CommandLine, HeadlessRunWithAllFlags) {
    auto r =
        parseCommandLine({"--headless", "--scene", "Sandbox", "--seconds", "5", "--seed", "7", "--data-dir", "/tmp/x"});
    // Stops the test on a parse error, because seconds and seed are dereferenced below and hold a
    // value only once their flags have been read.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scene, "Sandbox");
    EXPECT_DOUBLE_EQ(*r.options.seconds, 5.0);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
}

TEST(CommandLine, TheCampaignWithoutVideosAndItsReport) {
    auto r = parseCommandLine({"--headless", "--bot", "--campaign", "--no-videos", "--report", "out/balance"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.botCampaign);
    EXPECT_TRUE(r.options.noVideos);
    EXPECT_EQ(r.options.reportDir, "out/balance");
}

TEST(CommandLine, ScreenshotDefaultsToSixtyFrames) {
    auto r = parseCommandLine({"--screenshot", "a.png"});
    ASSERT_EQ(r.error, "");
    // No --frames was given: asking for a screenshot alone sets the run length to 60 frames.
    EXPECT_EQ(*r.options.frames, 60);
    auto w = parseCommandLine({"--window", "800x600"});
    EXPECT_EQ(w.options.windowWidth, 800);
    EXPECT_EQ(w.options.windowHeight, 600);
}

TEST(CommandLine, BadValuesGiveOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // Some rows hang on small differences. "10x10" has the right form and is still refused, so the
    // size itself is checked. "--press --frames" shows that a following flag is not swallowed as
    // the value, while "-3" does reach the number check of --frames. The last rows cover flags
    // that are valid only beside others.
    const Case cases[] = {
        {{"--seconds"}, "needs a value"},
        {{"--seconds", "abc"}, "--seconds takes"},
        {{"--seconds", "nan"}, "--seconds takes"},
        {{"--frames", "-3"}, "--frames takes"},
        {{"--frames", "10", "--seconds", "1"}, "not both"},
        {{"--window", "10x10"}, "--window takes"},
        {{"--window", "800by600"}, "--window takes"},
        {{"--scene", "../etc/passwd"}, "--scene takes"},
        {{"--bot"}, "--bot needs"},
        {{"--level", "1-2"}, "--level takes"},
        {{"--press"}, "needs a value"},
        {{"--press", "--frames"}, "--press needs an object path"},
        {{"--wat"}, "unknown option"},
        {{"--headless", "--no-videos"}, "--no-videos goes with --bot --campaign"},
        {{"--bot", "--chapter", "0", "--report", "out"}, "--report goes with --bot --campaign"},
        {{"--bot", "--campaign", "--report"}, "needs a value"},
    };
    for (const auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " -> " << r.error;
    }
}

TEST(CommandLine, HelpListsEveryFlag) {
    const std::string u = usage();
    for (const char* flag :
         {"--help", "--window", "--fullscreen", "--screenshot", "--headless", "--scene", "--seconds", "--frames",
          "--seed", "--data-dir", "--content", "--bot", "--level", "--chapter", "--press", "--no-videos", "--report"})
        EXPECT_NE(u.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, NowTakesAMomentOrAnOffsetAndIsListed) {
    struct Case {
        std::string value;
        bool ok;
    };
    // An offset needs a sign, digits and a known unit, so "26h", "+h" and "+26x" each lack one
    // part. A moment must exist in the calendar (there is no 30 February) and must carry Z or a
    // zone offset.
    const Case cases[] = {
        {"2027-03-01T09:00:00Z", true},
        {"2027-03-01T10:00:00+01:00", true},
        {"+26h", true},
        {"-1d", true},
        {"+30m", true},
        {"+90s", true},
        {"26h", false},
        {"+26x", false},
        {"+h", false},
        {"2027-02-30T09:00:00Z", false},
        {"2027-03-01T09:00:00", false},
        {"tomorrow", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto r = parseCommandLine({"--now", c.value});
        EXPECT_EQ(r.error.empty(), c.ok) << c.value << " -> " << r.error;
        // The option keeps the text exactly as typed; a refused value must be blamed on --now by
        // name.
        if (c.ok)
            EXPECT_EQ(r.options.now, c.value);
        else
            EXPECT_NE(r.error.find("--now"), std::string::npos) << c.value;
    }
    EXPECT_NE(usage().find("--now"), std::string::npos);
}

TEST(CommandLine, SceneNamesMayNameAFolderButNotLeaveTheContent) {
    EXPECT_EQ(parseCommandLine({"--scene", "tests/EconomyClock"}).options.scene, "tests/EconomyClock");
    EXPECT_NE(parseCommandLine({"--scene", "/etc/passwd"}).error, "");
    // This path starts inside a folder and then climbs out, so looking only at its beginning would
    // let it through.
    EXPECT_NE(parseCommandLine({"--scene", "tests/../../x"}).error, "");
}

TEST(CommandLine, PressesKeepTheirOrder) {
    auto r = parseCommandLine(
        {"--press", "UI/MainPanel/PlayButton", "--press", "BACK_KEY", "--press", "show:Dialogs/Store"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.presses,
              (std::vector<std::string>{"UI/MainPanel/PlayButton", "BACK_KEY", "show:Dialogs/Store"}));
}
