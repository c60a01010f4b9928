/*
 * Checks the two forms of the campaign balance report, an SVG chart and a CSV table, against one
 * small set of rows, and then the function that writes both to a folder. The chart is tested by
 * its structure, through a small tag checker and counts of marked elements, while the CSV is
 * compared line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/BalanceReport.hpp"

using longshot::BalanceRow;

namespace {

// Three missions: a purchase with a name that needs escaping, a replay, and a step up in the
// required gun on the last one, which also carries two purchases.
std::vector<BalanceRow> fixture() {
    // The values are positional and follow the CSV's columns after the mission number, from
    // chapter to replays. A field inserted in BalanceRow would shift them.
    std::vector<BalanceRow> rows(3);
    rows[0] = {0, 0, "Red Jacket", "won", false, false, 0, 600, 700, {}, 8, 7, 0, 0};
    rows[1] = {0, 0, "Red Jacket", "won", true, false, 0, 700, 800, {"R&D <Mk \"2\">, boxed (500)"}, 7, 6, 120, 1};
    rows[2] = {
        0, 1, "Courier, \"the\"", "lost", false, false, 1, 300, 300, {"Marksman SR (900)", "an upgrade (200)"}, 6, 5,
        0, 1};
    return rows;
}

// Every tag closes in order, and no raw '&' or '<' is left in text: enough of XML's rules for a
// browser to draw the file rather than show an error.
std::string wellFormedProblem(const std::string& xml) {
    // Returns the first problem found, or an empty string if there is none. The names of tags
    // still open are kept as a stack, and i stands at the start of the text between two tags.
    std::vector<std::string> open;
    size_t i = 0;
    if (xml.rfind("<?xml", 0) == 0) i = xml.find("?>") + 2;
    while (i < xml.size()) {
        const size_t lt = xml.find('<', i);
        const std::string text = xml.substr(i, lt == std::string::npos ? std::string::npos : lt - i);
        // Each ampersand has to begin one of XML's five predefined entities. Numeric references
        // such as &#38; are reported as problems too.
        for (size_t a = text.find('&'); a != std::string::npos; a = text.find('&', a + 1))
            if (!std::regex_search(text.substr(a), std::regex("^&(amp|lt|gt|quot|apos);")))
                return "a bare & in text: " + text;
        if (lt == std::string::npos) break;
        const size_t gt = xml.find('>', lt);
        if (gt == std::string::npos) return "a tag that never ends";
        const std::string tag = xml.substr(lt + 1, gt - lt - 1);
        if (tag.find('<') != std::string::npos) return "a '<' inside a tag: " + tag;
        // Attribute values are quoted and hold no raw quote, '&' or '<'.
        if (std::count(tag.begin(), tag.end(), '"') % 2) return "an odd number of quotes in <" + tag + ">";
        if (tag[0] == '/') {
            // A closing tag has to match the innermost open one, so <a><b></a> is reported at
            // </a>.
            const std::string name = tag.substr(1);
            if (open.empty() || open.back() != name)
                return "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
            open.pop_back();
        } else if (tag.back() != '/') {
            // Self-closing tags never get here. The name ends at the first blank, so that
            // attributes do not take part in the comparison.
            open.push_back(tag.substr(0, tag.find_first_of(" \n\t")));
        }
        i = gt + 1;
    }
    if (!open.empty()) return "<" + open.back() + "> is never closed";
    return "";
}

int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(BalanceReport, TheChartIsWellFormedAndMarksEveryPurchaseAndGunStep) {
    // The expected counts come from the fixture: one purchase on the second mission and two on the
    // third make 3, and the required gun goes 0, 0, 1, which is a single step.
    const std::string svg = longshot::balanceSvg(fixture());
    EXPECT_EQ(wellFormedProblem(svg), "") << svg;
    EXPECT_EQ(count(svg, "<g class=\"purchase\">"), 3) << svg;
    EXPECT_EQ(count(svg, "<g class=\"gun-step\">"), 1) << svg;
    EXPECT_EQ(count(svg, "<rect class=\"replay\""), 1);
    EXPECT_EQ(count(svg, "<rect class=\"lost\""), 1);
    EXPECT_NE(svg.find("R&amp;D &lt;Mk &quot;2&quot;&gt;, boxed (500)"), std::string::npos) << svg;
    EXPECT_NE(svg.find("Marksman SR (900)"), std::string::npos);
    // The curve climbs through each mission: two points per mission.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("<polyline class=\"coins\"[^>]* points=\"([^\"]*)\"")));
    // Points are separated by blanks, with x and y joined in one token, so each word read is one
    // point: 3 missions times 2 gives 6.
    std::istringstream points(m[1].str());
    int n = 0;
    for (std::string p; points >> p;) ++n;
    EXPECT_EQ(n, 6);
}

// No rows means no coin range or mission count to scale by, and the result must still be a
// well-formed document.
TEST(BalanceReport, AnEmptyCampaignStillGivesAChart) {
    const std::string svg = longshot::balanceSvg({});
    EXPECT_EQ(wellFormedProblem(svg), "") << svg;
    EXPECT_EQ(count(svg, "class=\"purchase\""), 0);
}

TEST(BalanceReport, CsvHasOneRowPerMissionAndQuotesWhatNeedsIt) {
    const std::string csv = longshot::balanceCsv(fixture());
    std::istringstream lines(csv);
    std::vector<std::string> rows;
    // Splitting at line ends gives one entry per row only because no name in the fixture contains
    // a line break. The header makes it four.
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 4u) << csv;
    EXPECT_EQ(rows[0],
              "mission,chapter,level,name,result,replay,retry,required_gun,coins_before,coins_after,purchases,"
              "energy_before,energy_after,energy_wait_s,replays");
    EXPECT_EQ(rows[1], "1,0,0,Red Jacket,won,0,0,0,600,700,,8,7,0,0");
    // A field with a comma or quote is wrapped in quotes and its inner quotes are doubled. Two
    // purchases are joined with a semicolon, so that field in the next row needs no quoting.
    EXPECT_EQ(rows[2], "2,0,0,Red Jacket,won,1,0,0,700,800,\"R&D <Mk \"\"2\"\">, boxed (500)\",7,6,120,1");
    EXPECT_EQ(rows[3], "3,0,1,\"Courier, \"\"the\"\"\",lost,0,0,1,300,300,Marksman SR (900); an upgrade (200),6,5,0,1");
}

TEST(BalanceReport, WritesBothFilesAndSaysWhyWhenItCannot) {
    const auto dir = std::filesystem::temp_directory_path() / "longshot-balance-report-test";
    // A failed run can leave its folder behind, since an ASSERT returns before the cleanup at the
    // end.
    std::filesystem::remove_all(dir);
    std::string error;
    // Neither dir nor "nested" exists yet, so the writer has to create both levels.
    ASSERT_TRUE(longshot::writeBalanceReport((dir / "nested").string(), fixture(), error)) << error;
    std::ifstream csv(dir / "nested" / "balance.csv");
    std::stringstream text;
    text << csv.rdbuf();
    EXPECT_EQ(text.str(), longshot::balanceCsv(fixture()));
    EXPECT_TRUE(std::filesystem::exists(dir / "nested" / "balance.svg"));

    // A file where the folder should be.
    std::ofstream(dir / "blocker") << "x";
    EXPECT_FALSE(longshot::writeBalanceReport((dir / "blocker").string(), fixture(), error));
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}
