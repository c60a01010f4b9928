/*
 * Checks the typed key-value store and its settings file: defaults, round trips, when it writes,
 * crashes during a save, corrupt files and the choice of the data directory. The store is static.
 * The usual path is open(), set, save() and then restart(), which drops the values in memory so
 * that the following reads prove what reached the disk. The fixture gives each test its own
 * directory and closes the store afterwards.
 */
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "SettingsFixture.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/settings/AtomicFile.hpp"

using namespace platform;
using S = StoredSettings;

namespace {

using StoredSettingsTest = ScratchDir;

TEST_F(StoredSettingsTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    ASSERT_TRUE(S::open(dir));
    EXPECT_EQ(S::getInt("Coins"), 0);
    EXPECT_EQ(S::getInt("Coins", 7), 7);
    EXPECT_EQ(S::getFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(S::getString("Name", "none"), "none");

    S::setInt("i", 3);
    S::setFloat("f", 2.5f);
    S::setString("s", "12");
    // Types are not converted, not even from int to float: a key read as another type acts as if
    // it were missing and gives the caller's default.
    EXPECT_EQ(S::getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(S::getString("i", "d"), "d");
    EXPECT_EQ(S::getInt("f", -1), -1);
    EXPECT_EQ(S::getString("f", "d"), "d");
    EXPECT_EQ(S::getInt("s", -1), -1);  // stored text is never parsed as a number
    EXPECT_EQ(S::getFloat("s", -1.0f), -1.0f);

    // Storing another type under a key replaces the old value.
    S::setString("i", "now text");
    EXPECT_EQ(S::getInt("i", -1), -1);
    EXPECT_EQ(S::getString("i"), "now text");
}

TEST_F(StoredSettingsTest, HasKeyDeleteKeyAndDeleteAll) {
    // No directory has been opened in this test, so these calls work on the values in memory
    // alone.
    S::setInt("a", 1);
    S::setString("b", "");
    EXPECT_TRUE(S::hasKey("a"));
    EXPECT_TRUE(S::hasKey("b"));  // an empty string is still a value
    EXPECT_FALSE(S::hasKey("c"));
    S::deleteKey("a");
    EXPECT_FALSE(S::hasKey("a"));
    EXPECT_EQ(S::getInt("a", 9), 9);
    // Deleting a key that does not exist is allowed and does nothing.
    S::deleteKey("never there");
    S::deleteAll();
    EXPECT_FALSE(S::hasKey("b"));
}

TEST_F(StoredSettingsTest, OddKeysAndValuesSurviveASaveAndReload) {
    // These keys need escaping in JSON or look like JSON themselves. The one with a zero byte is
    // built with its length, 3 + 1 + 6 = 10, because a plain literal would end at the zero.
    const std::string keys[] = {
        "",
        "with \"quotes\"",
        "back\\slash/and/slash",
        "line\nbreak\ttab\r",
        std::string("nul\0inside", 10),
        "\x01\x1f control",
        "ünïcødé 照準 🎯",
        "{\"looks\": \"like json\"}",
    };
    ASSERT_TRUE(S::open(dir));
    int n = 0;
    for (const auto& k : keys) {
        // The prefixes keep the three types under separate keys, since storing another type under
        // the same key would replace the value. Even rounds take the largest int and the smallest
        // positive float, odd rounds the lowest int and the lowest float.
        S::setInt("i:" + k, n % 2 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max());
        S::setFloat("f:" + k, n % 2 ? -FLT_MAX : FLT_TRUE_MIN);
        S::setString("s:" + k, k + k);
        ++n;
    }
    // 0.1 has no exact binary form, so the text in the file must carry enough digits to give back
    // the same float.
    S::setFloat("tenth", 0.1f);
    S::setFloat("negative", -123.456f);
    S::setFloat("negativeZero", -0.0f);
    S::setInt("minusOne", -1);
    S::setString("emptyText", "");
    ASSERT_TRUE(S::save());

    restart();
    n = 0;
    for (const auto& k : keys) {
        SCOPED_TRACE(k);
        EXPECT_EQ(S::getInt("i:" + k),
                  n % 2 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max());
        EXPECT_EQ(S::getFloat("f:" + k), n % 2 ? -FLT_MAX : FLT_TRUE_MIN);
        EXPECT_EQ(S::getString("s:" + k), k + k);
        ++n;
    }
    EXPECT_EQ(S::getFloat("tenth"), 0.1f);
    EXPECT_EQ(S::getFloat("negative"), -123.456f);
    EXPECT_TRUE(S::hasKey("negativeZero"));
    // -0.0f compares equal to 0.0f, and the default of 1.0f would show up if the key had not been
    // found.
    EXPECT_EQ(S::getFloat("negativeZero", 1.0f), 0.0f);
    EXPECT_EQ(S::getInt("minusOne"), -1);
    EXPECT_TRUE(S::hasKey("emptyText"));
    // Loading fills the store without marking it as changed, or the next save would rewrite an
    // untouched file.
    EXPECT_FALSE(S::hasUnsavedChanges());
}

TEST_F(StoredSettingsTest, NonFiniteFloatsAndInvalidUtf8AreRefused) {
    ASSERT_TRUE(S::open(dir));
    LogCapture log;
    Log::setConsole(false);
    S::setFloat("Sensitivity", 1.5f);
    S::setFloat("Sensitivity", std::nanf(""));
    S::setFloat("Far", std::numeric_limits<float>::infinity());
    S::setFloat("Near", -std::numeric_limits<float>::infinity());
    S::setInt("bad\xff key", 1);
    // c3 opens a two-byte sequence, but 28 is not a continuation byte.
    S::setString("name", "bad \xc3\x28 text");
    // These bytes would encode U+D800, a surrogate, which UTF-8 does not allow.
    S::setString("surrogate", "\xed\xa0\x80");
    Log::setConsole(true);

    // The refused NaN leaves the earlier value in place instead of clearing it.
    EXPECT_EQ(S::getFloat("Sensitivity"), 1.5f);
    EXPECT_FALSE(S::hasKey("Far"));
    EXPECT_FALSE(S::hasKey("Near"));
    EXPECT_FALSE(S::hasKey("bad\xff key"));
    EXPECT_FALSE(S::hasKey("name"));
    EXPECT_FALSE(S::hasKey("surrogate"));
    // Three floats, one key and two texts make six refusals, each with its own message.
    EXPECT_EQ(log.count("refused"), 6u);

    // A refused value must leave nothing behind that would make the saved file unreadable.
    ASSERT_TRUE(S::save());
    restart();
    EXPECT_EQ(S::getFloat("Sensitivity"), 1.5f);
}

TEST_F(StoredSettingsTest, WritesOnlyWhenSomethingChanged) {
    ASSERT_TRUE(S::open(dir));
    const std::string path = S::filePath();
    // With nothing to write, save() still reports success.
    EXPECT_TRUE(S::save());
    EXPECT_FALSE(fs::exists(path)) << "nothing to save on a fresh store";

    S::setInt("Level", 4);
    ASSERT_TRUE(S::save());
    ASSERT_TRUE(fs::exists(path));

    // A removed file that nobody changed since stays removed: proof that save() did not write.
    fs::remove(path);
    S::setInt("Level", 4);  // the same value is no change
    S::deleteKey("absent");
    EXPECT_TRUE(S::save());
    EXPECT_FALSE(fs::exists(path));

    // A different value marks the store as changed again, so this save brings back the removed
    // file.
    S::setInt("Level", 5);
    EXPECT_TRUE(S::hasUnsavedChanges());
    ASSERT_TRUE(S::save());
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(StoredSettingsTest, SavesOnApplicationPauseAndQuit) {
    ASSERT_TRUE(S::open(dir));
    Engine engine;
    // From here on the engine's pause and quit events trigger the save; the test itself does not
    // call save().
    S::attach(engine);

    S::setInt("Coins", 10);
    engine.applicationPause(false);  // resuming is no reason to write
    EXPECT_TRUE(S::hasUnsavedChanges());
    engine.applicationPause(true);
    EXPECT_FALSE(S::hasUnsavedChanges());
    EXPECT_NE(read(S::filePath()).find("\"Coins\": 10"), std::string::npos);

    S::setInt("Coins", 11);
    engine.applicationQuit();
    EXPECT_FALSE(S::hasUnsavedChanges());
    EXPECT_NE(read(S::filePath()).find("\"Coins\": 11"), std::string::npos);
}

TEST_F(StoredSettingsTest, OpeningAnotherDirectorySavesTheOldOneFirst) {
    ASSERT_TRUE(S::open(dir));
    S::setString("where", "first");
    const std::string other = file("other");
    // The new directory lies inside the scratch directory, so it is cleaned up with it. It does
    // not exist yet, and open() succeeds all the same.
    ASSERT_TRUE(S::open(other));
    EXPECT_FALSE(S::hasKey("where"));
    EXPECT_EQ(UserData::directory(), other);
    ASSERT_TRUE(S::open(dir));
    // No save() was called, so the value can be here only because opening the other directory
    // wrote it out first.
    EXPECT_EQ(S::getString("where"), "first");
}

TEST_F(StoredSettingsTest, AnUnusableDirectoryKeepsTheStoreInMemory) {
    write(file("plain"), "a file, not a folder");
    LogCapture log;
    Log::setConsole(false);
    // The parent of this path is a regular file, so the directory cannot be created. open()
    // reports the failure, but the store stays usable: values can be set and read, and only save()
    // fails.
    EXPECT_FALSE(S::open(file("plain") + "/data"));
    Log::setConsole(true);
    EXPECT_FALSE(S::isOpen());
    EXPECT_EQ(log.count("memory only"), 1u);
    S::setInt("k", 2);
    EXPECT_EQ(S::getInt("k"), 2);
    EXPECT_FALSE(S::save());
}

TEST_F(StoredSettingsTest, AcceptsAHandWrittenFileWithMissingSectionsAndExtraMembers) {
    // The ints and strings sections are absent and two members are unknown; neither makes the file
    // corrupt.
    write(file("settings.json"), R"({"version": 7, "note": "from a newer build", "floats": {"v": 3}})");
    LogCapture log;
    ASSERT_TRUE(S::open(dir));
    EXPECT_EQ(S::getFloat("v"), 3.0f);  // an integer literal is a fine float
    EXPECT_EQ(log.count("corrupt"), 0u);
}

// ---- crashes in the middle of a save --------------------------------------------------------

struct CrashCase {
    // The step of the save at which the child process ends.
    WriteStage stage;
    // Whether the new content is expected under the real file name after that step.
    bool newFileStands;
};

// Runs the same save once per stage, each time in a new scratch directory.
class SaveCrashTest : public ScratchDir, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(SaveCrashTest, LeavesTheOldFileOrTheNewOneNeverATornOne) {
    ASSERT_TRUE(S::open(dir));
    // The old file holds key i = i and the new one 1000 + i, so a single read tells which file it
    // came from.
    for (int i = 0; i < 50; ++i) S::setInt("key" + std::to_string(i), i);
    ASSERT_TRUE(S::save());

    const WriteStage stage = GetParam().stage;
    // The block runs in a child process, so the parent keeps its own store and sees only what the
    // child left on disk. When the save reaches the chosen stage, the probe ends the child at
    // once; _exit() runs no destructors or exit handlers that could still finish the write. Code
    // 42 proves that the stage was reached, because a save that runs to its end exits with 0 and
    // fails the test.
    EXPECT_EXIT(
        {
            AtomicFile::setProbe([stage](WriteStage s) {
                if (s == stage) ::_exit(42);
            });
            for (int i = 0; i < 50; ++i) S::setInt("key" + std::to_string(i), 1000 + i);
            S::save();
            ::_exit(0);
        },
        ::testing::ExitedWithCode(42), "");

    LogCapture log;
    // The parent has nothing unsaved, so reopening reads the files as the child left them.
    restart();
    EXPECT_FALSE(fs::exists(AtomicFile::tempPath(S::filePath()))) << "an unfinished save is cleared on start";
    EXPECT_EQ(log.count("corrupt"), 0u);
    // Checking all 50 keys rules out a mixture: key7 must read 7 from the old file or 1007 from
    // the new one.
    const int base = GetParam().newFileStands ? 1000 : 0;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(S::getInt("key" + std::to_string(i), -1), base + i) << i;
}

// The rename is the turning point: a crash at one of the four stages before it keeps the old file,
// and from Renamed on the new one stands.
INSTANTIATE_TEST_SUITE_P(
    Stages, SaveCrashTest,
    ::testing::Values(CrashCase{WriteStage::TempOpened, false}, CrashCase{WriteStage::HalfWritten, false},
                      CrashCase{WriteStage::TempWritten, false}, CrashCase{WriteStage::TempSynced, false},
                      CrashCase{WriteStage::Renamed, true}, CrashCase{WriteStage::DirectorySynced, true}));

TEST_F(StoredSettingsTest, ALeftoverTempFileOnStartIsDiscarded) {
    write(file("settings.json"), R"({"ints": {"Coins": 5}})");
    write(file("settings.json.tmp"), R"({"ints": {"Coins": 9)");  // torn
    LogCapture log;
    ASSERT_TRUE(S::open(dir));
    // The value 9 in the temp file is ignored, and the real file is still read normally.
    EXPECT_EQ(S::getInt("Coins"), 5);
    EXPECT_FALSE(fs::exists(file("settings.json.tmp")));
    EXPECT_EQ(log.count("corrupt"), 0u);
}

// ---- corrupt files ----------------------------------------------------------------------------

struct CorruptCase {
    // Becomes the last part of the test name, so it must be unique and made of letters and digits.
    const char* what;
    const char* text;
};

// Feeds one damaged settings file per case to the same recovery test.
class CorruptFileTest : public ScratchDir, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsMovedAsideAndTheGameStartsOnDefaults) {
    const std::string text = GetParam().text;
    write(file("settings.json"), text);
    LogCapture log;
    Log::setConsole(false);
    // A corrupt file does not make open() fail; the store opens empty and can be saved to.
    ASSERT_TRUE(S::open(dir));
    Log::setConsole(true);

    // Nothing is rescued from a damaged file: the truncated case holds a complete entry for a, and
    // even that is dropped.
    EXPECT_FALSE(S::hasKey("a"));
    EXPECT_FALSE(S::hasKey("b"));
    EXPECT_FALSE(fs::exists(file("settings.json")));
    ASSERT_TRUE(fs::exists(file("settings.json.corrupt-1")));
    // The file is moved and not rewritten, so its content stays available for inspection.
    EXPECT_EQ(read(file("settings.json.corrupt-1")), text);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("corrupt"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("settings.json.corrupt-1"), std::string::npos);
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line, whatever the file held";

    // The game goes on: the next save writes a good file.
    S::setInt("a", 1);
    ASSERT_TRUE(S::save());
    restart();
    EXPECT_EQ(S::getInt("a"), 1);
}

// Both broken JSON and valid JSON of the wrong shape count as corrupt. The int cases lie one step
// outside 32 bits, 2147483648 and -2147483649, and 1e300 is beyond the largest float, about
// 3.4e38. One key in two sections is refused because a key holds a single type. The key with a
// newline checks that the log message stays on one line.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CorruptFileTest,
    ::testing::Values(CorruptCase{"truncated", R"({"ints": {"a": 1, "b)"}, CorruptCase{"empty", ""},
                      CorruptCase{"binary", "\x89PNG\r\n\x1a\n\x00\x00"}, CorruptCase{"array", "[1, 2]"},
                      CorruptCase{"number", "42"}, CorruptCase{"sectionNotObject", R"({"ints": [1]})"},
                      CorruptCase{"intIsText", R"({"ints": {"a": "1"}})"},
                      CorruptCase{"intHasFraction", R"({"ints": {"a": 1.5}})"},
                      CorruptCase{"intTooBig", R"({"ints": {"a": 2147483648}})"},
                      CorruptCase{"intTooSmall", R"({"ints": {"a": -2147483649}})"},
                      CorruptCase{"floatIsText", R"({"floats": {"a": "0.5"}})"},
                      CorruptCase{"floatTooBig", R"({"floats": {"a": 1e300}})"},
                      CorruptCase{"stringIsNumber", R"({"strings": {"a": 3}})"},
                      CorruptCase{"stringIsNull", R"({"strings": {"a": null}})"},
                      CorruptCase{"keyInTwoSections", R"({"ints": {"a": 1}, "strings": {"a": "x"}})"},
                      CorruptCase{"keyWithNewline", R"({"ints": {"line\nbreak": "x"}})"},
                      CorruptCase{"invalidUtf8", "{\"strings\": {\"a\": \"\xff\"}}"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(StoredSettingsTest, ASecondCorruptionDoesNotOverwriteTheFirst) {
    Log::setConsole(false);
    write(file("settings.json"), "first garbage");
    // This first open moves the garbage to corrupt-1, which leaves the name settings.json free for
    // the second one.
    ASSERT_TRUE(S::open(dir));
    S::close();
    write(file("settings.json"), "second garbage");
    // Starts after the first recovery, so the count below covers the second one alone.
    LogCapture log;
    ASSERT_TRUE(S::open(dir));
    Log::setConsole(true);
    EXPECT_EQ(read(file("settings.json.corrupt-1")), "first garbage");
    // The number goes up to the next free name, so the earlier copy is kept.
    EXPECT_EQ(read(file("settings.json.corrupt-2")), "second garbage");
    EXPECT_EQ(log.count("corrupt"), 1u);
}

// ---- where the data lives ---------------------------------------------------------------------

struct EnvCase {
    const char* what;
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    const char* expected;
};

// Changes environment variables, which belong to the whole process, so both are saved before each
// case and restored after it, whether they were set or not.
class DefaultDirectoryTest : public ::testing::TestWithParam<EnvCase> {
protected:
    void SetUp() override {
        save("XDG_DATA_HOME", xdg_);
        save("HOME", home_);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
    }
    // A null value removes the variable, which is different from setting it to an empty text.
    static void set(const char* name, const char* v) {
        if (v)
            ::setenv(name, v, 1);
        else
            ::unsetenv(name);
    }

private:
    struct Saved {
        // Tells a variable that was unset from one that was set but empty; the text alone could
        // not.
        bool had = false;
        std::string value;
    };
    static void save(const char* name, Saved& s) {
        const char* v = std::getenv(name);
        s.had = v != nullptr;
        // The text is copied because the pointer from getenv() may become invalid once the
        // variable is changed.
        if (v) s.value = v;
    }
    // Passing null for a variable that did not exist makes set() remove it again.
    static void restore(const char* name, const Saved& s) { set(name, s.had ? s.value.c_str() : nullptr); }
    Saved xdg_, home_;
};

TEST_P(DefaultDirectoryTest, FollowsXdgThenHome) {
    set("XDG_DATA_HOME", GetParam().xdg);
    set("HOME", GetParam().home);
    EXPECT_EQ(UserData::defaultDirectory(), GetParam().expected);
}

// An absolute XDG_DATA_HOME wins; otherwise .local/share under HOME is used. Relative paths are
// ignored: rel/xdg falls back to HOME, and a relative HOME is not used either. The lambda at the
// end names each case after its what field instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Env, DefaultDirectoryTest,
    ::testing::Values(EnvCase{"xdg", "/data/xdg", "/home/p", "/data/xdg/longshot"},
                      EnvCase{"home", nullptr, "/home/p", "/home/p/.local/share/longshot"},
                      EnvCase{"emptyXdg", "", "/home/p", "/home/p/.local/share/longshot"},
                      EnvCase{"relativeXdg", "rel/xdg", "/home/p", "/home/p/.local/share/longshot"},
                      EnvCase{"nothing", nullptr, nullptr, ""}, EnvCase{"relativeHome", nullptr, "home", ""}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
