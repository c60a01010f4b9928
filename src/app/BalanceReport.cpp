/*
 * Turns the campaign's rows into a CSV table and an SVG chart and writes both to a folder. The two
 * builders return plain strings and touch no files; the writer calls both before it opens either
 * file. In the chart, mission i fills the slot from x(i) to x(i + 1) and coins are scaled to a
 * rounded axis. Its layers are appended from the backgrounds up to the labels, and that order
 * matters because SVG paints later elements over earlier ones.
 */
#include "app/BalanceReport.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace longshot {

namespace {

// A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled: say "hi" becomes "say ""hi""". Other text passes through unchanged.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Works one character at a time into a new string, so the ampersand of an entity just written is
// not escaped again.
std::string xmlText(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character
            // would be negative there, fail the test and be dropped.
            default:
                // Control characters have no place in XML 1.0 text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
        }
    }
    return out;
}

// The separator depends on the output so far, not on the position, so empty parts at the front
// leave no separator behind.
std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A round step for the coin axis: 1, 2 or 5 times a power of ten, about five lines in all.
int axisStep(int top) {
    // Finds the smallest step of the 1, 2, 5 series whose five-fold reaches top. For 730, steps 1
    // and 10 and their multiples fall short, then at 100 the double gives 200 * 5 = 1000 and 200
    // is returned. A top of 5 or less gives 1.
    int step = 1;
    while (step * 5 < top) {
        if (step * 2 * 5 >= top) return step * 2;
        if (step * 5 * 5 >= top) return step * 5;
        step *= 10;
    }
    return step;
}

}  // namespace

// The values are appended in the order of the header's names, so a new column has to be added in
// both places. Purchases share one field, joined by semicolons.
std::string balanceCsv(const std::vector<BalanceRow>& rows) {
    std::string out =
        "mission,chapter,level,name,result,replay,retry,required_gun,coins_before,coins_after,purchases,"
        "energy_before,energy_after,energy_wait_s,replays\n";
    // Missions are numbered by their place in the list, from 1, so a replay or a retry takes a
    // number of its own.
    int mission = 0;
    for (const BalanceRow& r : rows) {
        out += std::to_string(++mission) + "," + std::to_string(r.chapter) + "," + std::to_string(r.level) + "," +
               csvField(r.name) + "," + csvField(r.result) + "," + (r.replay ? "1" : "0") + "," +
               (r.retry ? "1" : "0") + "," + std::to_string(r.requiredGun) + "," + std::to_string(r.coinsBefore) + "," +
               std::to_string(r.coinsAfter) + "," + csvField(joined(r.purchases, "; ")) + "," +
               std::to_string(r.energyBefore) + "," + std::to_string(r.energyAfter) + "," +
               std::to_string(r.energyWaitSeconds) + "," + std::to_string(r.replays) + "\n";
    }
    return out;
}

std::string balanceSvg(const std::vector<BalanceRow>& rows, const std::string& title) {
    const int n = static_cast<int>(rows.size());
    const double slot = 28.0, left = 70.0, top = 70.0, plotH = 300.0;
    // Ten missions need 70 + 280 + 40 = 390 and get the minimum of 720; thirty need 950 and widen
    // the chart.
    const double width = std::max(720.0, left + slot * std::max(n, 1) + 40.0);
    const double height = top + plotH + 90.0;
    int most = 0;
    for (const BalanceRow& r : rows) most = std::max({most, r.coinsBefore, r.coinsAfter});
    // Asking for a step as if at least 100 coins were earned keeps the step at 20 or more for a
    // poor campaign.
    const int step = axisStep(std::max(most, 100));
    // Rounds up to a whole number of steps: 730 with step 200 gives (730 + 199) / 200 = 4, so 800.
    // With no coins or no rows it is still one step, 20, which keeps the divisor in y above zero.
    const int axisTop = (std::max(most, 1) + step - 1) / step * step;
    // Takes a fraction as well, so that the labels can stand in the middle of a slot.
    auto x = [&](double i) { return left + i * slot; };
    // SVG counts y downwards, so more coins means a smaller y. On an axis up to 800, no coins lie
    // at 370, 400 at 220 and 800 at 70. A negative amount is drawn on the base line.
    auto y = [&](int coins) { return top + plotH - plotH * std::max(coins, 0) / axisTop; };

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
         "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + num(width) + "\" height=\"" + num(height) + "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + num(left) + "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" + xmlText(title) + "</text>\n";
    // Legend.
    s += "<g class=\"legend\">"
         "<line x1=\"" +
         num(left) + "\" y1=\"42\" x2=\"" + num(left + 20) +
         "\" y2=\"42\" stroke=\"#1f5fa8\" stroke-width=\"2\"/>"
         "<text x=\"" +
         num(left + 24) +
         "\" y=\"46\">coins</text>"
         "<circle cx=\"" +
         num(left + 80) +
         "\" cy=\"42\" r=\"5\" fill=\"#d62728\"/>"
         "<text x=\"" +
         num(left + 90) +
         "\" y=\"46\">purchase</text>"
         "<line x1=\"" +
         num(left + 160) + "\" y1=\"36\" x2=\"" + num(left + 160) +
         "\" y2=\"48\" stroke=\"#2ca02c\" stroke-dasharray=\"4 3\" stroke-width=\"2\"/>"
         "<text x=\"" +
         num(left + 166) +
         "\" y=\"46\">a better gun is required</text>"
         "<rect x=\"" +
         num(left + 320) +
         "\" y=\"36\" width=\"14\" height=\"12\" fill=\"#ffe0b0\"/>"
         "<text x=\"" +
         num(left + 338) +
         "\" y=\"46\">replay for coins</text>"
         "<rect x=\"" +
         num(left + 440) +
         "\" y=\"36\" width=\"14\" height=\"12\" fill=\"#e4e4e4\"/>"
         "<text x=\"" +
         num(left + 458) + "\" y=\"46\">lost</text></g>\n";
    // Mission backgrounds: replays and losses.
    for (int i = 0; i < n; ++i) {
        const BalanceRow& r = rows[static_cast<size_t>(i)];
        // A replay keeps the replay colour even when it was lost. Won and planned missions that
        // are not replays get no background.
        const char* cls = r.replay ? "replay" : r.result == "lost" || r.result == "unfinished" ? "lost" : nullptr;
        if (!cls) continue;
        s += std::string("<rect class=\"") + cls + "\" x=\"" + num(x(i)) + "\" y=\"" + num(top) + "\" width=\"" +
             num(slot) + "\" height=\"" + num(plotH) + "\" fill=\"" + (r.replay ? "#ffe0b0" : "#e4e4e4") + "\"/>\n";
    }
    // Coin axis and grid.
    for (int c = 0; c <= axisTop; c += step) {
        s += "<line x1=\"" + num(left) + "\" y1=\"" + num(y(c)) + "\" x2=\"" + num(x(n)) + "\" y2=\"" + num(y(c)) +
             "\" stroke=\"#dddddd\"/>\n";
        s += "<text x=\"" + num(left - 6) + "\" y=\"" + num(y(c) + 4) + "\" text-anchor=\"end\">" + std::to_string(c) +
             "</text>\n";
    }
    s += "<line x1=\"" + num(left) + "\" y1=\"" + num(top) + "\" x2=\"" + num(left) + "\" y2=\"" + num(top + plotH) +
         "\" stroke=\"#444444\"/>\n";
    s += "<line x1=\"" + num(left) + "\" y1=\"" + num(top + plotH) + "\" x2=\"" + num(x(n)) + "\" y2=\"" +
         num(top + plotH) + "\" stroke=\"#444444\"/>\n";
    // Required-gun steps: the first mission that asks for a better gun than any before it.
    int requiredSoFar = 0;
    for (int i = 0; i < n; ++i) {
        const BalanceRow& r = rows[static_cast<size_t>(i)];
        // Only a new maximum is marked: required guns of 0, 1, 1, 3, 2 give marks at the first 1
        // and at the 3.
        if (r.requiredGun <= requiredSoFar) continue;
        requiredSoFar = r.requiredGun;
        s += "<g class=\"gun-step\"><line x1=\"" + num(x(i)) + "\" y1=\"" + num(top) + "\" x2=\"" + num(x(i)) +
             "\" y2=\"" + num(top + plotH) + "\" stroke=\"#2ca02c\" stroke-dasharray=\"4 3\" stroke-width=\"2\"/>" +
             "<text x=\"" + num(x(i) + 3) + "\" y=\"" + num(top + 12) + "\" fill=\"#2ca02c\">gun " +
             std::to_string(r.requiredGun) + "</text></g>\n";
    }
    // The coin curve: each mission climbs from its start to its pay; purchases drop between.
    if (n > 0) {
        s += "<polyline class=\"coins\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"2\" points=\"";
        for (int i = 0; i < n; ++i) {
            const BalanceRow& r = rows[static_cast<size_t>(i)];
            // A mission's end and the next one's start share the same x, so 500 coins after one
            // mission and 300 before the next show as an upright drop of 200.
            s += num(x(i)) + "," + num(y(r.coinsBefore)) + " " + num(x(i + 1)) + "," + num(y(r.coinsAfter)) + " ";
        }
        s += "\"/>\n";
    }
    // Purchases, at the start of the mission they were made for; the names stand in a band at the
    // top of the chart, clear of the curve, each tied to its mark by a faint line.
    for (int i = 0; i < n; ++i) {
        const BalanceRow& r = rows[static_cast<size_t>(i)];
        // Starts below the gun label, which sits at top + 12. Several purchases for one mission
        // share a mark, so each name goes 13 lower than the last: 98, 111, 124.
        double labelY = top + 28;
        for (const std::string& p : r.purchases) {
            s += "<g class=\"purchase\"><line x1=\"" + num(x(i)) + "\" y1=\"" + num(labelY + 3) + "\" x2=\"" +
                 num(x(i)) + "\" y2=\"" + num(y(r.coinsBefore)) + "\" stroke=\"#d62728\" stroke-opacity=\"0.3\"/>" +
                 "<circle cx=\"" + num(x(i)) + "\" cy=\"" + num(y(r.coinsBefore)) + "\" r=\"5\" fill=\"#d62728\"/>" +
                 "<text x=\"" + num(x(i) + 4) + "\" y=\"" + num(labelY) + "\" fill=\"#d62728\">" + xmlText(p) +
                 "</text></g>\n";
            labelY += 13;
        }
    }
    // Mission labels under the axis.
    for (int i = 0; i < n; ++i) {
        const BalanceRow& r = rows[static_cast<size_t>(i)];
        // The text ends at this point and is turned about the same point, so it hangs down and to
        // the left from the middle of its slot.
        const double lx = x(i + 0.5), ly = top + plotH + 12;
        s += "<text x=\"" + num(lx) + "\" y=\"" + num(ly) + "\" text-anchor=\"end\" transform=\"rotate(-60 " + num(lx) +
             " " + num(ly) + ")\">" + std::to_string(r.chapter) + ":" + std::to_string(r.level) +
             (r.replay ? " R" : "") + "</text>\n";
    }
    s += "</svg>\n";
    return s;
}

// The files are written one after the other, so when the chart fails the table is already in the
// folder. The error text is set only on failure.
bool writeBalanceReport(const std::string& dir, const std::vector<BalanceRow>& rows, std::string& error,
                        const std::string& base, const std::string& title) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir + ": " + ec.message();
        return false;
    }
    const std::pair<std::string, std::string> files[] = {{base + ".csv", balanceCsv(rows)},
                                                         {base + ".svg", balanceSvg(rows, title)}};
    for (const auto& [name, text] : files) {
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        // Binary mode keeps the line ends as the builders wrote them on every platform, and
        // truncation replaces an earlier report of the same name.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // Written text may still sit in the stream's buffer, so it is pushed out before the test;
        // otherwise a full disk could go unnoticed. A file that did not open fails the same test.
        out.flush();
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace longshot
