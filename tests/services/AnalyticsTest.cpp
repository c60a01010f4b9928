/*
 * Checks the two places an analytics event goes: a bounded list in memory and a file with one JSON
 * object per line in the user data directory. Both are reached through static functions, so the
 * fixture resets them around each test and points the directory at a scratch folder. Tests send
 * events, then read the list directly or parse the file line by line. They also cover a file that
 * cannot be written and a list that has grown past its limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../support/ScratchDir.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/UserData.hpp"

using namespace platform;

namespace {

struct AnalyticsTest : ::testing::Test {
    ScratchDir scratch;
    void SetUp() override {
        // The list outlives a single test, so events from an earlier one would upset the counts.
        Analytics::clear();
        UserData::setDirectory(scratch.path());
    }
    void TearDown() override {
        Analytics::clear();
        // Runs before the fixture's members are destroyed, so UserData has left the scratch folder
        // by the time that goes.
        UserData::setDirectory("");
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(scratch.read(Analytics::kFileName));
        // The newline ending the last event does not add an empty entry, so the size equals the
        // number of events written.
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST_F(AnalyticsTest, KeepsEventsInMemoryInOrder) {
    Analytics::designEvent("tutorial:start");
    Analytics::designEvent("level:3:score", 42.5f);
    const auto& e = Analytics::events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].name, "tutorial:start");
    // An event sent without a number has no value at all, which is different from a value of 0.
    EXPECT_FALSE(e[0].value.has_value());
    EXPECT_EQ(e[1].name, "level:3:score");
    EXPECT_EQ(e[1].value, 42.5f);
    Analytics::clear();
    EXPECT_TRUE(Analytics::events().empty());
}

TEST_F(AnalyticsTest, AppendsOneJsonLinePerEvent) {
    Analytics::designEvent("plain");
    Analytics::designEvent("with \"quotes\" and \\ and\nnewline", -1.25f);
    // JSON has no way to write NaN, so this checks that the event is kept with a null value.
    Analytics::designEvent("ünïcødé 🎯", std::nanf(""));
    Analytics::clear();  // the file is the player's history; clearing memory leaves it alone
    Analytics::designEvent("after clear", 3.0f);

    const auto got = lines();
    // Also shows that the newline inside the second name is escaped: written raw, it would split
    // that event and give five lines. The loop below relies on this size to stay inside expected.
    ASSERT_EQ(got.size(), 4u);
    struct Expect {
        const char* name;
        bool hasValue;
        double value;  // NaN: written as null
    };
    const Expect expected[] = {{"plain", false, 0},
                               {"with \"quotes\" and \\ and\nnewline", true, -1.25},
                               {"ünïcødé 🎯", true, NAN},
                               {"after clear", true, 3.0}};
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(got[i]);
        json::Document doc;
        json::ParseError err;
        ASSERT_TRUE(json::Document::parse(got[i], doc, err)) << err.message;
        const auto root = doc.root();
        EXPECT_EQ(root["event"].asString(), expected[i].name);
        EXPECT_TRUE(root["time"].isNumber());
        // The two time fields depend on when the test runs, so only their kind is checked.
        EXPECT_TRUE(root["at"].isInt());
        // Tells a missing key from a null one: "plain" has no value key, while the NaN event has
        // the key and holds null.
        EXPECT_EQ(root.has("value"), expected[i].hasValue);
        // NaN is not equal to itself, so it needs its own branch. The 0 listed for "plain" is
        // never compared.
        if (std::isnan(expected[i].value)) {
            EXPECT_TRUE(root["value"].isNull());
        } else if (expected[i].hasValue) {
            EXPECT_EQ(root["value"].asNumber(), expected[i].value);
        }
    }
}

TEST_F(AnalyticsTest, WithoutADataDirectoryNothingIsWritten) {
    UserData::setDirectory("");
    Analytics::designEvent("memory only");
    EXPECT_EQ(Analytics::events().size(), 1u);
    // SetUp had pointed at this folder, so it would show a write that still used the earlier
    // directory.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenWarnsOnceAndKeepsCounting) {
    // The folder "missing" is never created, so the file cannot be opened. Five events give one
    // warning, and all five still reach memory.
    UserData::setDirectory(scratch.file("missing/dir"));
    LogCapture log;
    Log::setConsole(false);
    for (int i = 0; i < 5; ++i) Analytics::designEvent("e");
    Log::setConsole(true);
    EXPECT_EQ(log.count("cannot append"), 1u);
    EXPECT_EQ(Analytics::events().size(), 5u);
}

TEST_F(AnalyticsTest, TheMemoryLogDropsTheOldestPastItsLimit) {
    UserData::setDirectory("");
    Log::setConsole(false);
    // Each event carries its index as its value, from 0 to kMemoryLimit + 4, so the values show
    // which events were kept.
    for (size_t i = 0; i < Analytics::kMemoryLimit + 5; ++i) Analytics::designEvent("e", static_cast<float>(i));
    Log::setConsole(true);
    const auto& e = Analytics::events();
    // At most the limit, not exactly: the list may drop several old events at a time.
    EXPECT_LE(e.size(), Analytics::kMemoryLimit);
    EXPECT_EQ(e.back().value, static_cast<float>(Analytics::kMemoryLimit + 4));
    // What is kept is a contiguous tail.
    EXPECT_EQ(*e.back().value - *e.front().value, static_cast<float>(e.size() - 1));
}

}  // namespace
