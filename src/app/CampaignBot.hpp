#pragma once
// Plays the campaign from a fresh install through the menu screens alone: the daily bonus, the
// chapter and level cards, PLAY, the weapon a level asks for (bought with coins from replayed
// missions when short), energy (the energy video, or waiting for a bar), and NEXT / HOME after a
// win. It taps buttons through the UI's event system and never writes a stored key itself.
#include <string>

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
    int replays = 0;
};

// "campaign: 6 levels won, 0 lost, 18 skipped (not built); coins earned 1230, spent 1500;
// videos watched 2; missions replayed 4".
std::string describeCampaign(const CampaignTotals& t);

class CampaignBot {
public:
    explicit CampaignBot(platform::Engine& engine);

    // The whole campaign; prints one line per level and a closing line. False when a level that
    // is built could not be won.
    bool run(double gameSecondsLimit = 3600.0);
    const CampaignTotals& totals() const { return totals_; }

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
    bool playMission(int chapter, int level, bool replay);
    bool earnCoins(int needed);
    // Whether NEXT after winning this level leads to a level the bot can play.
    bool nextIsPlayable(int chapter, int level) const;

    platform::Engine& engine_;
    CampaignTotals totals_;
    int lastCoins_ = 0;
    int lastWon_ = -1;  // global index of the best-paying won level, for replays
    int lastWonChapter_ = 0, lastWonLevel_ = 0;
};

// --bot --campaign.
int runCampaign(const Options& options);

}  // namespace longshot
