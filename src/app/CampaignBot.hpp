#pragma once
// Plays the campaign from a fresh install through the menu screens alone: the daily bonus, the
// chapter and level cards, PLAY, the weapon a level asks for (bought with coins from replayed
// missions when short), energy (the energy video, or waiting for a bar), and NEXT / HOME after a
// win. It taps buttons through the UI's event system and never writes a stored key itself.
#include <string>
#include <vector>

#include "app/BalanceReport.hpp"
#include "app/CommandLine.hpp"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace longshot {

struct CampaignTotals {
    int won = 0;
    int lost = 0;
    int skipped = 0;  // levels that are not built
    int coinsEarned = 0;
    int coinsSpent = 0;
    int videos = 0;
    int replays = 0;   // won levels played again for the coins a gun costs
    int retries = 0;   // levels played again after a loss
    int missions = 0;  // every mission started, replays and retries included
};

// When a weapon was bought, and which level first asks for it (or a better one).
struct CampaignWeapon {
    int weapon = 0;
    std::string name;
    std::string boughtBefore;   // "c:l" of the level it was bought for; empty: not bought
    std::string firstRequired;  // "c:l" in the catalogue; empty: no level asks for it
};

// "campaign: 6 levels won, 0 lost, 18 skipped (not built); coins earned 1230, spent 1500;
// videos watched 2; missions replayed 4; retried after a loss 1; missions played 11".
std::string describeCampaign(const CampaignTotals& t);

class CampaignBot {
public:
    explicit CampaignBot(platform::Engine& engine);

    // Never a rewarded video: energy is waited for and the revive is turned down.
    void playWithoutVideos(bool on) { noVideos_ = on; }
    // The most replays for coins the campaign may need before the run counts as failed (no
    // limit when negative).
    void limitReplays(int most) { maxReplays_ = most; }
    // The whole campaign; prints one line per level and a closing line. False when a level that
    // is built could not be won.
    bool run(double gameSecondsLimit = 3600.0);
    const CampaignTotals& totals() const { return totals_; }
    // One row per mission played, for the balance report.
    const std::vector<BalanceRow>& rows() const { return rows_; }
    std::vector<CampaignWeapon> weapons() const;

    // Whether level l of chapter c has a level in the content.
    static bool built(int chapter, int level);

private:
    platform::GameObject* find(const std::string& path) const;
    bool shown(const std::string& path) const;
    bool interactable(const std::string& path) const;
    bool waitFor(const std::string& path, double seconds);
    bool waitForScene(const std::string& name, double seconds);
    bool tap(const std::string& path);
    void frames(double seconds);
    void noteCoins();
    // Records a weapon bought for a level (the closing tally and the balance report); its name.
    std::string noteBought(int weapon, const std::string& forLevel);
    bool toMenu();
    void collectBonus();
    void followWeaponTutorial();
    void followSpecialWeaponStep();
    bool openLevel(int chapter, int level);
    // PLAY on the chosen card, with energy and the required weapon dealt with; true once the
    // mission is open.
    bool launch(int chapter, int level, std::string& note);
    bool getEnergy();
    bool getWeapon(int weapon, std::string& note);
    enum class Play { First, Retry, Replay };
    bool playMission(int chapter, int level, Play kind);
    int energy() const;
    bool earnCoins(int needed);
    // Whether NEXT after winning this level leads to a level the bot can play.
    bool nextIsPlayable(int chapter, int level) const;

    platform::Engine& engine_;
    CampaignTotals totals_;
    int lastCoins_ = 0;
    int lastWon_ = -1;  // global index of the best-paying won level, for replays
    int lastWonChapter_ = 0, lastWonLevel_ = 0;
    bool noVideos_ = false;
    int maxReplays_ = -1;
    std::vector<BalanceRow> rows_;
    // What happened on the way to the next mission.
    std::vector<std::string> bought_;
    int energyAtPlay_ = 0;
    double energyWait_ = 0.0;
    int currentChapter_ = 0, currentLevel_ = 0;  // the level being launched
    std::vector<std::string> boughtFor_;         // by weapon index: "c:l" of the level it was bought for
};

// --bot --campaign [--no-videos] [--report DIR].
int runCampaign(const Options& options);

}  // namespace longshot
