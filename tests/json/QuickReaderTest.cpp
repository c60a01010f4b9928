/*
 * Compares quickRead with nlohmann's full parser. Where quickRead returns true, its tree must
 * match the full one in types, member order and values; where it returns false, Document::parse
 * must still read the text or explain why it is invalid. The last test makes the first comparison
 * on each .json file under the content directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/Json.hpp"
#include "platform/json/QuickReader.hpp"

using platform::json::detail::quickRead;
namespace fs = std::filesystem;

namespace {

using Node = nlohmann::ordered_json;

// Comments are allowed because one of the texts below contains them. Exceptions stay on, so a text
// the full parser rejects fails the test instead of giving a discarded node.
Node fullParse(const std::string& text) { return Node::parse(text, nullptr, true, /*ignore_comments=*/true); }

// Same tree, down to whether a number is signed, unsigned or a fraction.
void expectSameTree(const Node& a, const Node& b, const std::string& at) {
    // The type is compared before the value because nlohmann's == treats 1 and 1.0 as equal. A
    // failed ASSERT leaves only this call, so the callers further up go on with their next member.
    ASSERT_EQ(a.type(), b.type()) << at;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << at;
        auto ia = a.items().begin();
        auto ib = b.items().begin();
        // Walking both objects in step checks the member order too. The sizes were found equal
        // above, so ib cannot run past its end.
        for (; ia != a.items().end(); ++ia, ++ib) {
            ASSERT_EQ(ia.key(), ib.key()) << at;
            expectSameTree(ia.value(), ib.value(), at + "." + ia.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << at;
        for (size_t i = 0; i < a.size(); ++i) expectSameTree(a[i], b[i], at + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a, b) << at;
    }
}

}  // namespace

TEST(QuickReader, ReadsWhatTheFullParserReadsTheSameWay) {
    // Some numbers sit at the borders between types: 18446744073709551615 is the largest unsigned
    // 64-bit value and -9223372036854775808 the smallest signed one. The repeated dup key checks
    // that both readers settle duplicates alike, in value and in position.
    const char* docs[] = {
        R"({"a": 1, "b": -2, "c": 0, "d": -0, "e": 1.5, "f": -2.5e-3, "g": 1E+2, "h": 18446744073709551615})",
        R"([true, false, null, "", [], {}, [[[1]]], {"x": {"y": []}}])",
        R"("a string root")",
        "  42  ",
        R"({"esc": "q\" b\\ s\/ \b\f\n\r\t", "u": "\u00e9\u20ac\ud83d\ude00\u0000"})",
        "{\"utf8\": \"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xaf\"}",
        "// a comment\n{\"a\": /* inline */ 1, // trailing\n \"b\": 2}\n/* end */",
        R"({"dup": 1, "other": 2, "dup": 3})",
        R"({"big": 9223372036854775807, "small": -9223372036854775808, "tiny": 4.9e-300})",
    };
    for (const char* text : docs) {
        SCOPED_TRACE(text);
        Node quick;
        ASSERT_TRUE(quickRead(text, quick)) << "the quick reader gave up on plain JSON";
        expectSameTree(quick, fullParse(text), "$");
    }
}

TEST(QuickReader, GivesUpOnWhatItIsNotSureOfAndTheDocumentStillSaysWhy) {
    struct Case {
        const char* text;
        bool valid;  // what the full parser makes of it
    };
    const Case cases[] = {
        {"", false},
        {"{", false},
        {R"({"a": 1,})", false},
        {R"([1, 2,])", false},
        {R"({"a" 1})", false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"1e400", false},
        {"tru", false},
        {R"("unterminated)", false},
        {"\"tab\tinside\"", false},
        {R"("\x")", false},
        {R"("\udc00")", false},
        {"\"\xc3\"", false},
        {"\"\xed\xa0\x80\"", false},
        {"/* open", false},
        {"[1] [2]", false},
        {"18446744073709551616", true},  // past 64 bits: a fraction to the full parser
        {"-9223372036854775809", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Node quick;
        EXPECT_FALSE(quickRead(c.text, quick));
        platform::json::Document doc;
        platform::json::ParseError err;
        EXPECT_EQ(platform::json::Document::parse(c.text, doc, err), c.valid);
        if (c.valid) {
            // The document is dumped and parsed again to get a Node to compare. This also shows
            // that a number past 64 bits stays a fraction on the way out.
            expectSameTree(fullParse(c.text), fullParse(doc.root().dump()), "$");
        } else {
            EXPECT_NE(err.message.find("invalid JSON"), std::string::npos) << err.message;
        }
    }
    // Nesting deeper than content ever goes is left to the full parser, which does not recurse.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    Node quick;
    EXPECT_FALSE(quickRead(deep, quick));
    platform::json::Document doc;
    platform::json::ParseError err;
    EXPECT_TRUE(platform::json::Document::parse(deep, doc, err)) << err.message;
}

TEST(QuickReader, TakesEveryShippedFileAsTheFullParserDoes) {
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(LONGSHOT_CONTENT_DIR)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // Binary mode hands both readers the file's exact bytes, with no line ending translation.
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        Node quick;
        ASSERT_TRUE(quickRead(text, quick)) << e.path() << ": shipped content fell back to the slow parser";
        expectSameTree(quick, fullParse(text), e.path().string());
        ++files;
    }
    // Without this check, a folder with no JSON files would pass without comparing anything.
    EXPECT_GT(files, 0u) << "no content found under " << LONGSHOT_CONTENT_DIR;
}
