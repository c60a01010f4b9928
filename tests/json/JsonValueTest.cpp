/*
 * Holds json::quote to the output of nlohmann's own dump, and holds access by position in an
 * object to what lookup by key gives. The Value tests get their input from parsed() and keep the
 * Document in a local while they read Values from it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/json/Json.hpp"

namespace json = platform::json;

namespace {

json::Document parsed(const std::string& text) {
    json::Document doc;
    json::ParseError pe;
    // ASSERT_TRUE needs a function that returns void, so a failed parse is recorded here and the
    // test goes on with the document as it stands.
    EXPECT_TRUE(json::Document::parse(text, doc, pe)) << pe.message;
    return doc;
}

}  // namespace

// Plain text is quoted without the JSON library; everything else goes through it. Both must write
// what the library writes.
TEST(JsonQuote, WritesWhatTheLibraryWrites) {
    // The nul case passes its length, 10, because a string made from the bare literal would end at
    // the nul byte. The last two cases are invalid UTF-8: a lone 0xff and a three-byte character
    // cut after two.
    const std::string cases[] = {
        "",
        "plain",
        "Player/Rig#Camera",
        "with space and / slash",
        "tilde ~ and del \x7f",
        "quote \" inside",
        "back\\slash",
        "new\nline",
        "tab\t",
        std::string("nul \0 byte", 10),
        "\x01\x1f",
        "caf\xc3\xa9",
        "bad \xff byte",
        "cut \xe2\x82",
    };
    for (const std::string& s : cases) {
        // The replace handler writes U+FFFD for invalid bytes, where the library's default handler
        // would throw.
        const std::string expected =
            nlohmann::ordered_json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        EXPECT_EQ(json::quote(s), expected) << "for a string of " << s.size() << " bytes: " << expected;
    }
}

TEST(JsonValue, MembersByPositionMatchKeysAndLookup) {
    const json::Document doc = parsed(R"({"b": 1, "a": [2], "dup": 3, "c": {"x": true}, "dup": 4})");
    const json::Value root = doc.root();
    const std::vector<std::string> keys = root.keys();
    ASSERT_EQ(keys.size(), root.size());
    for (size_t i = 0; i < root.size(); ++i) {
        EXPECT_EQ(root.keyAt(i), keys[i]);
        EXPECT_EQ(root.valueAt(i).dump(), root[keys[i]].dump()) << keys[i];
    }
    EXPECT_EQ(root["dup"].asInt(), 4);
    // Past the end, or on something that is not an object: nothing.
    EXPECT_EQ(root.keyAt(root.size()), "");
    EXPECT_TRUE(root.valueAt(root.size()).isNull());
    EXPECT_EQ(root["a"].keyAt(0), "");
    EXPECT_TRUE(root["a"].valueAt(0).isNull());
    EXPECT_TRUE(json::Value().valueAt(0).isNull());
}

TEST(JsonValue, StringViewOnlyOfStrings) {
    const json::Document doc = parsed(R"({"s": "text", "n": 1})");
    EXPECT_EQ(doc.root()["s"].getStringView(), std::optional<std::string_view>("text"));
    EXPECT_FALSE(doc.root()["n"].getStringView());
    EXPECT_FALSE(doc.root()["missing"].getStringView());
}
