#pragma once
// The campaign's balance report: one CSV row per mission and an SVG chart of the coins over the
// campaign, with each purchase and each step up in the required gun marked, so that a designer
// sees the curve at a glance.
//
//   std::vector<longshot::BalanceRow> rows = ...;   // one per mission, in the order played
//   std::string error;
//   if (!longshot::writeBalanceReport("out", rows, error)) ...   // out/balance.csv, out/balance.svg
#include <string>
#include <vector>

namespace longshot {

struct BalanceRow {
    int chapter = 0;
    int level = 0;
    std::string name;     // the level's title
    std::string result;   // "won", "lost", "unfinished", or "planned"
    bool replay = false;  // played again for coins
    bool retry = false;   // played again after a loss
    int requiredGun = 0;
    int coinsBefore = 0;                 // at the start of the mission, after what was bought on the way
    int coinsAfter = 0;                  // once its result screen paid
    std::vector<std::string> purchases;  // bought on the way to this mission
    int energyBefore = 0;                // bars when PLAY was pressed
    int energyAfter = 0;                 // bars when the mission was over
    int energyWaitSeconds = 0;           // game time spent waiting for a bar on the way
    int replays = 0;                     // replays for coins so far, this one included
};

// The CSV text: a header line, then one line per row.
std::string balanceCsv(const std::vector<BalanceRow>& rows);
// The chart as a standalone SVG document.
std::string balanceSvg(const std::vector<BalanceRow>& rows, const std::string& title = "Coins over the campaign");
// Writes DIR/balance.csv and DIR/balance.svg (or BASE.csv and BASE.svg), making DIR when needed.
// False with a message naming the file when one cannot be written.
bool writeBalanceReport(const std::string& dir, const std::vector<BalanceRow>& rows, std::string& error,
                        const std::string& base = "balance", const std::string& title = "Coins over the campaign");

}  // namespace longshot
