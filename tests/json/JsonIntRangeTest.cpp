/*
 * Feeds a table of JSON texts through Document::parse and getIntInRange with the limits of int,
 * then checks the returned optional and the problem text together. Each text is valid JSON once
 * wrapped as the member n, so a refusal has to come from the range check and not from the parser.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/json/Json.hpp"

using namespace platform::json;

// A whole number that does not fit the field says "out of range", whatever way it is written;
// a fraction or another type keeps the "whole number" message.
TEST(JsonIntRange, TellsOutOfRangeFromNotAWholeNumber) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
        const char* problem;
    };
    // Both ends of int are accepted and the next value up, 2147483648, is not. 1e30 is whole but
    // too large, so it is out of range, and the message prints it as 1e+30. 4.0 has no fraction
    // and reads as 4.
    const Case cases[] = {
        {"2147483647", true, INT_MAX, ""},
        {"-2147483648", true, INT_MIN, ""},
        {"2147483648", false, 0, "out of range: 2147483648 is not between -2147483648 and 2147483647"},
        {"-3000000000", false, 0, "out of range: -3000000000 is not between -2147483648 and 2147483647"},
        {"1e30", false, 0, "out of range: 1e+30 is not between -2147483648 and 2147483647"},
        {"18446744073709551615", false, 0,
         "out of range: 18446744073709551615 is not between -2147483648 and 2147483647"},
        {"4.0", true, 4, ""},
        {"1.5", false, 0, "expected a whole number, found a number"},
        {"\"12\"", false, 0, "expected a whole number, found a string"},
        {"null", false, 0, "expected a whole number, found null"},
        {"[1]", false, 0, "expected a whole number, found a list"},
    };
    for (const Case& c : cases) {
        Document doc;
        ParseError err;
        ASSERT_TRUE(Document::parse(std::string("{\"n\": ") + c.text + "}", doc, err)) << err.message;
        std::string problem;
        const auto n = doc.root()["n"].getIntInRange(INT_MIN, INT_MAX, problem);
        EXPECT_EQ(n.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*n, c.value) << c.text;
        } else {
            EXPECT_EQ(problem, c.problem) << c.text;
        }
    }
}
