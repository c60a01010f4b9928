/*
 * Plays the campaign level by level through the menus' own buttons and keeps the accounts of
 * coins, energy, purchases and results. The catalogue is walked in order by run(), while
 * playMission() gets into a level through launch(), hands it to a LevelBot and leaves by NEXT or
 * HOME. Missing energy or a missing weapon is dealt with inside launch(), and a lack of coins
 * leads back into playMission() for a replay, so the current level and the pending purchases can
 * change during a launch. Coins are booked by comparing balances, which is why noteCoins() follows
 * the steps that earn or spend. Waiting means stepping the engine, so nothing moves on unless this
 * code runs it.
 */
#include "app/CampaignBot.hpp"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Bot.hpp"
#include "app/CampaignPlan.hpp"
#include "app/GameSetup.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/TimeManagement.hpp"
#include "economy/WeaponList.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "platform/backend/headless/Backend.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "setpieces/Level3WeaponSelection.hpp"

using namespace platform;
using Sniper::Constants;

namespace longshot {

namespace {
constexpr int kFinger = 7;
// The waits count steps of this length rather than measure time: frames(0.3) comes to about 18
// steps.
constexpr double kStep = 1.0 / 60.0;
}  // namespace

std::string describeCampaign(const CampaignTotals& t) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "campaign: %d levels won, %d lost, %d skipped (not built); coins earned %d, spent %d; videos watched "
                  "%d; missions replayed %d; retried after a loss %d; missions played %d",
                  t.won, t.lost, t.skipped, t.coinsEarned, t.coinsSpent, t.videos, t.replays, t.retries, t.missions);
    return buf;
}

CampaignBot::CampaignBot(Engine& engine) : engine_(engine) { engine_.system<EventSystem>(); }

namespace {
std::string label(int chapter, int level) { return std::to_string(chapter) + ":" + std::to_string(level); }
}  // namespace

int CampaignBot::energy() const {
    return Sniper::TimeManagement::instance ? Sniper::TimeManagement::instance->energy().bars : 0;
}

// Lists the weapons from index 1 on; weapon 0 is left out. The result is empty without a weapon
// list, and without a catalogue firstRequired stays empty.
std::vector<CampaignWeapon> CampaignBot::weapons() const {
    std::vector<CampaignWeapon> out;
    const Sniper::WeaponList* list = Sniper::WeaponList::Instance();
    const LevelData* data = LevelData::Instance();
    if (!list) return out;
    for (int w = 1; w < list->count(); ++w) {
        CampaignWeapon cw;
        cw.weapon = w;
        cw.name = list->at(w)->shownName();
        // The list of purchases reaches only as far as the highest weapon bought so far, so a
        // later index has no entry yet.
        if (w < static_cast<int>(boughtFor_.size())) cw.boughtBefore = boughtFor_[static_cast<size_t>(w)];
        // The inner break leaves one chapter only; the test for an empty firstRequired stops the
        // walk over the chapters. A level that asks for weapon 3 also counts for weapons 1 and 2,
        // since any weapon of that index or higher is accepted.
        for (int c = 0; data && c < data->chapterCount() && cw.firstRequired.empty(); ++c)
            for (int l = 0; l < data->levelsInChapter(c); ++l)
                if (data->levelAt(c, l)->requiredGun >= w) {
                    cw.firstRequired = label(c, l);
                    break;
                }
        out.push_back(cw);
    }
    return out;
}

bool CampaignBot::built(int chapter, int level) {
    // The catalogue says which levels are built (and read without a problem).
    const LevelData* data = LevelData::Instance();
    return data && data->isPlayable(chapter, level);
}

// The first part of a path names a root object and the rest is looked up below it. A root without
// the wanted child does not end the search, so a later root of the same name gets its turn.
// Whether the object is visible is for shown() to say.
GameObject* CampaignBot::find(const std::string& path) const {
    for (auto* root : engine_.roots()) {
        const std::string& name = root->name();
        if (path == name) return root;
        // The slash keeps a root called "UI" from claiming a path that starts with "UIExtra/".
        if (path.rfind(name + "/", 0) == 0)
            if (auto* t = root->transform().find(path.substr(name.size() + 1))) return &t->gameObject();
    }
    return nullptr;
}

bool CampaignBot::shown(const std::string& path) const {
    GameObject* g = find(path);
    return g && g->activeInHierarchy();
}

bool CampaignBot::interactable(const std::string& path) const {
    GameObject* g = find(path);
    auto* b = g ? g->getComponent<Button>() : nullptr;
    return b && g->activeInHierarchy() && b->interactable;
}

void CampaignBot::frames(double seconds) {
    for (double t = 0; t < seconds; t += kStep) engine_.run(1);
}

// Tests before stepping, so something already on screen costs no frame. The test after the loop
// catches what the last step brought up.
bool CampaignBot::waitFor(const std::string& path, double seconds) {
    for (double t = 0; t < seconds; t += kStep) {
        if (shown(path)) return true;
        engine_.run(1);
    }
    return shown(path);
}

bool CampaignBot::waitForScene(const std::string& name, double seconds) {
    auto& scenes = engine_.system<SceneManager>();
    for (double t = 0; t < seconds; t += kStep) {
        if (scenes.activeSceneName() == name) return true;
        engine_.run(1);
    }
    return scenes.activeSceneName() == name;
}

// Presses the middle of a button, waiting up to three seconds for it to appear. True means only
// that the tap was sent; whether it did anything shows in what is on screen afterwards, which is
// what callers check.
bool CampaignBot::tap(const std::string& path) {
    if (!waitFor(path, 3.0)) {
        Log::warning("campaign: " + path + " is not on screen");
        return false;
    }
    frames(0.05);
    // Looked up again after the short pause, because frames have run since the button was seen and
    // it may be gone.
    GameObject* g = find(path);
    auto* rt = g ? g->getComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    const auto c = rt->worldCorners();
    const Vec2 at((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    auto& es = engine_.system<EventSystem>();
    es.pointerDown(kFinger, at);
    // Press and release fall in separate frames, so the button sees both.
    engine_.run(1);
    es.pointerUp(kFinger, at);
    engine_.run(1);
    frames(0.3);  // panels fade
    return true;
}

// Records a purchase in two places: bought_ goes into the next mission's row, and boughtFor_ keeps
// the level for the closing list of weapons. Without an economy entry the price is noted as 0.
// Returns the name for the caller's own note.
std::string CampaignBot::noteBought(int weapon, const std::string& forLevel) {
    const Sniper::WeaponList* list = Sniper::WeaponList::Instance();
    const std::string name = list && list->at(weapon) ? list->at(weapon)->shownName() : std::to_string(weapon);
    const auto* eco = Sniper::EconomyManager::instance.get();
    const int price = eco && weapon < static_cast<int>(eco->weaponEconomy.size())
                          ? eco->weaponEconomy[static_cast<size_t>(weapon)].unlockPrice
                          : 0;
    bought_.push_back(name + " (" + std::to_string(price) + ")");
    if (boughtFor_.size() <= static_cast<size_t>(weapon)) boughtFor_.resize(static_cast<size_t>(weapon) + 1);
    boughtFor_[static_cast<size_t>(weapon)] = forLevel;
    return name;
}

// Books the net change since the last call. Earning 300 and spending 200 between two calls would
// count as 100 earned and nothing spent, so it has to be called between an income and a purchase.
void CampaignBot::noteCoins() {
    const int now = Constants::GetCoins();
    if (now > lastCoins_) totals_.coinsEarned += now - lastCoins_;
    if (now < lastCoins_) totals_.coinsSpent += lastCoins_ - now;
    lastCoins_ = now;
}

// Waits for the menu and works through what it may open by itself, the bonus first because its
// dialogs come up on their own. The special weapon step can end on PLAY, so true does not promise
// that the menu is still the active scene.
bool CampaignBot::toMenu() {
    if (!waitForScene("MainMenu", 10.0)) return false;
    frames(1.5);
    collectBonus();
    followSpecialWeaponStep();
    followWeaponTutorial();
    return true;
}

void CampaignBot::followSpecialWeaponStep() {
    // After the fourth mission without the second rifle: its notice, BUY, EQUIP, then PLAY goes on
    // to the next card.
    if (!shown("Dialogs/SpecialWeapon")) return;
    frames(0.5);
    tap("Dialogs/SpecialWeapon/Panel/ChooseButton");
    const std::string buttons = "UI/WeaponPanel/SelectionButtons/";
    // The result is not needed: the tap that follows waits for the button itself.
    waitFor(buttons + "BuyButton/Pointer", 4.0);
    tap(buttons + "BuyButton");
    if (shown("Dialogs/Purchase")) tap("Dialogs/Purchase/Panel/OkButton");
    noteCoins();
    // A BUY button that has gone is the sign that the purchase went through; only then is it
    // noted.
    if (!shown(buttons + "BuyButton")) {
        // The step sells the second rifle for the card it selected.
        const auto* eco = Sniper::EconomyManager::instance.get();
        // Without the economy manager the card after the last one launched is assumed: after level
        // 3 that is card 4.
        const int card = eco ? eco->currentLevel : currentLevel_ + 1;
        noteBought(Level3SpecialWeaponSelection::kSecondRifle, label(Constants::GetCurrentChapter(), card));
    }
    tap(buttons + "EquipButton");
    // The pointer on PLAY shows that the rifle is equipped. Without it the method stops here and
    // stays in the menu.
    const bool ready = waitFor(buttons + "PlayButton/Pointer", 2.0);
    std::printf("special weapon step: %s\n", ready ? "second rifle bought and equipped" : "stuck");
    if (!ready) return;
    tap(buttons + "PlayButton");
    // From here the mission may be loading or open already; playMission() checks for both before
    // it tries to launch anything.
    waitForScene("GamePlayScene", 10.0);
}

// Follows the upgrade walkthrough by what is on screen instead of counting steps: whichever button
// has its pointer showing is tapped. A step that did not take is therefore tapped again on a later
// pass.
void CampaignBot::followWeaponTutorial() {
    if (!shown("Dialogs/WeaponTutorial")) return;
    // Each pair holds the pointer to look for and the button to tap when it shows.
    static const char* const kSteps[][2] = {
        {"UI/WeaponPanel/SelectionButtons/UpgradesButton/Pointer", "UI/WeaponPanel/SelectionButtons/UpgradesButton"},
        {"UI/WeaponPanel/UpgradeButtons/Ammo/Pointer", "UI/WeaponPanel/UpgradeButtons/Ammo"},
        {"UI/WeaponPanel/UpgradeButtons/Body/Pointer", "UI/WeaponPanel/UpgradeButtons/Body"},
        {"UI/WeaponPanel/UpgradeButtons/Muzzle/Pointer", "UI/WeaponPanel/UpgradeButtons/Muzzle"},
        {"UI/WeaponPanel/UpgradeButtons/Scope/Pointer", "UI/WeaponPanel/UpgradeButtons/Scope"},
        {"UI/WeaponPanel/UpgradeButtons/BuyUpgradeButton/Pointer", "UI/WeaponPanel/UpgradeButtons/BuyUpgradeButton"},
        {"UI/WeaponPanel/UpgradeButtons/Back/Pointer", "UI/WeaponPanel/UpgradeButtons/Back"}};
    const int coinsBefore = Constants::GetCoins();
    // The counter grows by one step a pass, however long the taps inside take, so the game time
    // spent here can exceed 30 seconds.
    for (double t = 0; t < 30.0 && shown("Dialogs/WeaponTutorial"); t += kStep) {
        bool tapped = false;
        for (const auto& step : kSteps)
            if (shown(step[0])) {
                tap(step[1]);
                if (shown("Dialogs/Purchase")) tap("Dialogs/Purchase/Panel/OkButton");
                if (shown("Dialogs/NotEnoughCoins")) tap("Dialogs/NotEnoughCoins/Panel/OkButton");
                tapped = true;
                // After a tap the screen has changed, so the search starts again from the first
                // pair.
                break;
            }
        if (!tapped) engine_.run(1);
    }
    noteCoins();
    // The walkthrough's buy step spends real coins: the report lists it with the next mission.
    if (Constants::GetCoins() < coinsBefore)
        bought_.push_back("an upgrade (" + std::to_string(coinsBefore - Constants::GetCoins()) + ")");
    // The dialog still showing means that the loop ran out of passes.
    std::printf("weapon tutorial: %s\n", shown("Dialogs/WeaponTutorial") ? "stuck" : "followed to the end");
    if (shown("UI/WeaponPanel/BackButton")) tap("UI/WeaponPanel/BackButton");
}

void CampaignBot::collectBonus() {
    // The daily bonus opens a moment after the menu when a day is due.
    frames(1.2);
    // Every third visit asks for a rating above it: not now, as a player in a hurry would.
    if (shown("Dialogs/RateUs")) tap("Dialogs/RateUs/Panel/NotNowButton");
    if (!shown("Dialogs/DailyBonus")) return;
    // The ring that can be pressed marks the day that is due. When none can, the dialog is closed
    // instead, so that it does not cover the menu.
    for (int d = 1; d <= 7; ++d) {
        const std::string ring = "Dialogs/DailyBonus/Panel/Day" + std::to_string(d) + "/Ring";
        if (interactable(ring)) {
            tap(ring);
            // The coins need time to arrive; booked at once, they could be missed here and
            // credited to a later step.
            frames(3.0);
            noteCoins();
            std::printf("daily bonus: day %d collected\n", d);
            return;
        }
    }
    tap("Dialogs/DailyBonus/Panel/Close");
}

// Works from whichever menu panel is open back to the chapter list and then forward to the level's
// card. Selecting the card does not start the mission; launch() presses PLAY.
bool CampaignBot::openLevel(int chapter, int level) {
    // An advert that came up on the way back covers the menu until it closes, as for a player.
    for (double t = 0; t < 10.0 && AdService::instance().card().showing; t += kStep) engine_.run(1);
    // A newly opened chapter is announced first; the notice covers the panels below it.
    if (shown("Dialogs/NewChapter")) tap("Dialogs/NewChapter/Panel/OkButton");
    if (shown("UI/LevelPanel")) tap("UI/LevelPanel/BackButton");
    if (shown("UI/WeaponPanel")) tap("UI/WeaponPanel/BackButton");
    if (shown("Dialogs/NewChapter")) tap("Dialogs/NewChapter/Panel/OkButton");
    // When the chapter list is already open the main panel is hidden, and this step is passed
    // over.
    if (shown("UI/MainPanel") && !tap("UI/MainPanel/PlayButton")) return false;
    if (shown("Dialogs/NewChapter")) tap("Dialogs/NewChapter/Panel/OkButton");
    // Chapter buttons count from 1, while the card lists and the cards count from 0: chapter 2,
    // level 4 is reached through Chapter3, then Chapter2/Card4.
    if (!tap("UI/ChapterPanel/Chapter" + std::to_string(chapter + 1))) return false;
    if (!waitFor("UI/LevelPanel", 2.0)) return false;
    return tap("UI/LevelPanel/Chapters/Chapter" + std::to_string(chapter) + "/Card" + std::to_string(level));
}

// True means that another try at PLAY is worthwhile. After the video that takes just one bar more
// than before, which may still be too few; launch() then meets the dialog again and comes back
// here.
bool CampaignBot::getEnergy() {
    // The energy video first; without one, wait for a bar in game time (the wall clock follows it).
    if (!noVideos_ && shown("Dialogs/EnergyDialog/Panel/VideoButton")) {
        const int before = Sniper::TimeManagement::instance ? Sniper::TimeManagement::instance->energy().bars : 0;
        tap("Dialogs/EnergyDialog/Panel/VideoButton");
        for (double t = 0; t < 60.0 && AdService::instance().card().showing; t += kStep) engine_.run(1);
        frames(1.0);
        const int after = Sniper::TimeManagement::instance ? Sniper::TimeManagement::instance->energy().bars : 0;
        // The advert closing proves nothing about the reward, so the bars before and after are
        // compared.
        if (after > before) {
            ++totals_.videos;
            std::printf("energy: watched the energy video (%d bar%s)\n", after, after == 1 ? "" : "s");
            if (shown("Dialogs/EnergyDialog")) tap("Dialogs/EnergyDialog/Panel/CloseButton");
            return true;
        }
    }
    if (shown("Dialogs/EnergyDialog")) tap("Dialogs/EnergyDialog/Panel/CloseButton");
    const double from = Time::time();
    // Gives up after 300 seconds of game time. Time spent here adds up in energyWait_ until the
    // next mission's row takes it.
    while (Time::time() - from < 300.0) {
        auto* tm = Sniper::TimeManagement::instance.get();
        if (tm && tm->energy().bars >= tm->levelPlayingCost) {
            std::printf("energy: waited %.0f s for a bar\n", Time::time() - from);
            energyWait_ += Time::time() - from;
            return true;
        }
        engine_.run(1);
    }
    return false;
}

// Replays the remembered level until the balance reaches the sum. With 400 coins, 1000 needed and
// 250 a replay, that takes three: 650, 900, 1150. It fails when nothing has been won yet or a
// replay is not won.
bool CampaignBot::earnCoins(int needed) {
    while (Constants::GetCoins() < needed) {
        if (lastWon_ < 0) return false;
        std::printf("coins: %d of %d; replaying level %d:%d\n", Constants::GetCoins(), needed, lastWonChapter_,
                    lastWonLevel_);
        if (shown("UI/WeaponPanel")) tap("UI/WeaponPanel/BackButton");
        // This comes back into launch(), which overwrites the current chapter and level. A replay
        // leaves by HOME, so the next round starts from the menu.
        if (!playMission(lastWonChapter_, lastWonLevel_, Play::Replay)) return false;
    }
    return true;
}

// Starts on the notice that a level needs a better weapon, and buys and equips one as required.
// What was done is added to note for the mission's line in the log.
bool CampaignBot::getWeapon(int weapon, std::string& note) {
    // Replays on the way launch other levels: the purchase belongs to this one.
    const std::string forLevel = label(currentChapter_, currentLevel_);
    if (!tap("Dialogs/RequiredWeapon/Panel/WeaponsButton")) return false;
    if (!waitFor("UI/WeaponPanel", 2.0)) return false;
    frames(0.5);
    if (shown("UI/WeaponPanel/SelectionButtons/BuyButton")) {
        const auto* eco = Sniper::EconomyManager::instance.get();
        const int price = eco && weapon < static_cast<int>(eco->weaponEconomy.size())
                              ? eco->weaponEconomy[static_cast<size_t>(weapon)].unlockPrice
                              : 0;
        if (Constants::GetCoins() < price) {
            // The replays leave the weapon screen, so after them the way back to it has to be
            // walked again.
            if (!earnCoins(price)) return false;
            // Back on the weapon screen, on the weapon the level asks for.
            if (!shown("UI/MainPanel")) tap("UI/LevelPanel/BackButton");
            if (shown("UI/ChapterPanel")) tap("UI/ChapterPanel/BackButton");
            tap("UI/MainPanel/WeaponsButton");
            // One tap to the right for each index: weapon 3 takes three, counting from weapon 0.
            for (int i = 0; i < weapon; ++i) tap("UI/WeaponPanel/Right");
        }
        tap("UI/WeaponPanel/SelectionButtons/BuyButton");
        if (shown("Dialogs/Purchase")) tap("Dialogs/Purchase/Panel/OkButton");
        noteCoins();
        // BUY still showing means that the purchase failed, so nothing may be noted as bought.
        if (shown("UI/WeaponPanel/SelectionButtons/BuyButton")) return false;
        note += ", bought " + noteBought(weapon, forLevel);
    }
    if (shown("UI/WeaponPanel/SelectionButtons/EquipButton")) {
        tap("UI/WeaponPanel/SelectionButtons/EquipButton");
        note += ", equipped it";
    }
    tap("UI/WeaponPanel/BackButton");
    // The equipped weapon decides, whatever the taps reported, and a higher index than the one
    // asked for will do.
    return Constants::GetCurrentWeapon() >= weapon;
}

// Each notice that gets in the way uses up one attempt, and the level is then opened from the
// start. A new chapter, missing energy and a missing weapon can thus each come up once and the
// fourth attempt still starts the mission.
bool CampaignBot::launch(int chapter, int level, std::string& note) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Set again on each attempt, because a replay made to pay for a weapon leaves its own
        // level here.
        currentChapter_ = chapter;
        currentLevel_ = level;
        if (!openLevel(chapter, level)) return false;
        // Read before PLAY is tapped, so that the row shows the energy from before the mission's
        // cost.
        energyAtPlay_ = energy();
        tap("UI/LevelPanel/SideBar/PlayButton");
        // The notice of a newly opened chapter comes up over the cards and takes the tap.
        if (shown("Dialogs/NewChapter")) {
            tap("Dialogs/NewChapter/Panel/OkButton");
            continue;
        }
        if (shown("Dialogs/EnergyDialog")) {
            if (!getEnergy()) return false;
            continue;
        }
        if (shown("Dialogs/RequiredWeapon")) {
            const LevelData* data = LevelData::Instance();
            const Level* lv = data ? data->levelAt(chapter, level) : nullptr;
            if (!getWeapon(lv ? lv->requiredGun : 0, note)) return false;
            continue;
        }
        // The loading scene's wait, the level's load and its navigation mesh take a while.
        auto& scenes = engine_.system<SceneManager>();
        for (double t = 0; t < 30.0; t += kStep) {
            // The scene's name alone is not enough: the mission can be played only once its
            // manager exists.
            if (scenes.activeSceneName() == "GamePlayScene" && GamePlayManager::instance) return true;
            engine_.run(1);
        }
        return false;
    }
    return false;
}

// Tells whether NEXT can lead straight into another mission. The last level of a chapter has no
// successor here, and a level that needs a better weapon is left for launch(), which can buy it.
bool CampaignBot::nextIsPlayable(int chapter, int level) const {
    const LevelData* data = LevelData::Instance();
    const Level* next = data ? data->levelAt(chapter, level + 1) : nullptr;
    return next && built(chapter, level + 1) && next->requiredGun <= Constants::GetCurrentWeapon();
}

// Plays one mission from start to exit and adds its row to the report. True means that it was won
// and the way out worked, leaving either the menu or the next mission open. A win followed by a
// button that could not be tapped therefore returns false.
bool CampaignBot::playMission(int chapter, int level, Play kind) {
    const bool replay = kind == Play::Replay;
    std::string note;
    auto& scenes = engine_.system<SceneManager>();
    // A walkthrough that ends on PLAY has the mission loading already.
    for (double t = 0; t < 30.0 && scenes.activeSceneName() == "LoadingScene"; t += kStep) engine_.run(1);
    // The chapter and level must match too, or an open mission could be taken for a different one.
    const bool alreadyOpen = scenes.activeSceneName() == "GamePlayScene" && GamePlayManager::instance &&
                             Constants::GetCurrentChapter() == chapter && Constants::GetCurrentLevelSelected() == level;
    if (alreadyOpen) {
        note = ", reached with NEXT";
        energyAtPlay_ = energy();  // NEXT costs no energy
    } else if (!launch(chapter, level, note)) {
        std::printf("level %d:%d could not be started from the menu%s\n", chapter, level, note.c_str());
        return false;
    }
    engine_.run(2);
    const LevelData* catalogue = LevelData::Instance();
    const Level* played = catalogue ? catalogue->levelAt(chapter, level) : nullptr;
    BalanceRow row;
    row.chapter = chapter;
    row.level = level;
    row.name = played ? played->name : "";
    row.requiredGun = played ? played->requiredGun : 0;
    row.replay = replay;
    row.retry = kind == Play::Retry;
    row.coinsBefore = Constants::GetCoins();
    row.energyBefore = energyAtPlay_;
    // Adding a half before the cut rounds to the nearest second: 12.6 becomes 13.
    row.energyWaitSeconds = static_cast<int>(energyWait_ + 0.5);
    // Takes what was bought since the last row, including purchases from the menu's walkthroughs.
    // A moved-from vector has no promised contents, hence the clear() after it.
    row.purchases = std::move(bought_);
    bought_.clear();
    energyWait_ = 0.0;

    LevelBot bot(engine_);
    bot.declineRevives(noVideos_);
    const BotResult r = bot.play();
    // Booked before any menu step, so that the mission's reward is not set off against a later
    // purchase.
    noteCoins();
    const char* tag = replay ? " (replay)" : kind == Play::Retry ? " (retry)" : "";
    std::printf("%s%s%s\n", describeResult(chapter, level, r).c_str(), tag, note.c_str());
    std::fflush(stdout);
    ++totals_.missions;
    totals_.videos += r.revives;
    if (replay) ++totals_.replays;
    if (kind == Play::Retry) ++totals_.retries;
    row.result = !r.finished ? "unfinished" : r.won ? "won" : "lost";
    row.coinsAfter = Constants::GetCoins();
    row.energyAfter = energy();
    // The running total up to this mission, not the number of replays of this level.
    row.replays = totals_.replays;
    rows_.push_back(std::move(row));
    if (r.won) {
        const LevelData* data = LevelData::Instance();
        const Level* lv = data ? data->levelAt(chapter, level) : nullptr;
        const Level* best = data ? data->levelAt(lastWonChapter_, lastWonLevel_) : nullptr;
        // Keeps the best-paying level won so far for earnCoins() to replay. On equal rewards the
        // later win takes over. A negative lastWon_ means that there is none yet, in which case
        // the stored chapter and level do not count.
        if (lv && (!best || lastWon_ < 0 || lv->rewardCoins >= best->rewardCoins)) {
            lastWon_ = 1;
            lastWonChapter_ = chapter;
            lastWonLevel_ = level;
        }
    }
    // A replay does not go on with NEXT, since earnCoins() and getWeapon() carry on from the menu.
    if (r.won && !replay && nextIsPlayable(chapter, level)) {
        // NEXT: straight on to the following level, or back to the menu's level cards.
        if (!tap("UI/LevelComplete/Panel/Buttons/NextButton")) return false;
        // The finished mission is itself a GamePlayScene. Waiting for the loading scene first
        // keeps the loop below from taking the old mission for the new one.
        waitForScene("LoadingScene", 3.0);
        for (double t = 0; t < 10.0; t += kStep) {
            if (scenes.activeSceneName() == "GamePlayScene" && GamePlayManager::instance) return true;
            if (scenes.activeSceneName() == "MainMenu") return toMenu();
            engine_.run(1);
        }
        return false;
    }
    // HOME from the result screen (or the pause menu when no result came).
    const char* home = r.won ? "UI/LevelComplete/Panel/Buttons/HomeButton" : "UI/LevelFailed/Panel/Buttons/HomeButton";
    if (!r.finished) {
        // Without a result there is no result screen, so the way home goes through the pause menu.
        tap("UI/HUD/PauseButton");
        home = "UI/PauseScreen/Panel/HomeButton";
    }
    if (!tap(home) || !toMenu()) return false;
    return r.won;
}

// Goes through the catalogue in order, with up to three tries a level, and stops at the first
// level it cannot win. Skipped levels do not make the run fail; a lost level, running out of time
// or too many replays do.
bool CampaignBot::run(double gameSecondsLimit) {
    auto& scenes = engine_.system<SceneManager>();
    // Has to be set before toMenu(), which may collect a bonus and book it against this balance.
    lastCoins_ = Constants::GetCoins();  // a fresh install's balance is no earning
    if (!scenes.loadSceneNow("LoadingScene").ok || !toMenu()) {
        std::fprintf(stderr, "longshot: the main menu did not open\n");
        return false;
    }
    lastCoins_ = Constants::GetCoins();
    const LevelData* data = LevelData::Instance();
    if (!data) {
        std::fprintf(stderr, "longshot: no level catalogue\n");
        return false;
    }
    bool ok = true;
    bool blocked = false;  // a level could not be won: the ones after it stay locked
    // A break inside leaves only the current chapter; ok is what stops the remaining ones.
    for (int c = 0; c < data->chapterCount() && ok; ++c) {
        const int count = static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size());
        for (int l = 0; l < count; ++l) {
            // Checked between levels only, so a mission under way may run past the limit.
            if (Time::time() > gameSecondsLimit) {
                std::printf("campaign: out of time at level %d:%d\n", c, l);
                ok = false;
                break;
            }
            if (!built(c, l)) {
                std::printf("level %d:%d skipped: the catalogue lists it but it is not built\n", c, l);
                ++totals_.skipped;
                // Not reset at a new chapter: after the first level that is not built, all later
                // ones are skipped.
                blocked = true;
                continue;
            }
            if (blocked) {
                std::printf("level %d:%d skipped: locked behind a level that is not built\n", c, l);
                ++totals_.skipped;
                continue;
            }
            bool won = false;
            bool lost = false;  // a launch that never reached the mission is no loss
            for (int tries = 0; tries < 3 && !won; ++tries) {
                const int before = totals_.missions;
                won = playMission(c, l, lost ? Play::Retry : Play::First);
                lost = lost || (!won && totals_.missions > before);
                // Another try needs the menu. If the bot is stuck in some other scene, launching
                // again would only fail on missing buttons.
                if (!won && !scenes.activeSceneName().empty() && scenes.activeSceneName() != "MainMenu") break;
            }
            if (won) {
                ++totals_.won;
            } else {
                ++totals_.lost;
                ok = false;
                break;
            }
        }
    }
    noteCoins();
    for (const CampaignWeapon& w : weapons())
        std::printf("weapon %d %s: %s, first required at level %s\n", w.weapon, w.name.c_str(),
                    w.boughtBefore.empty() ? "not bought" : ("bought for level " + w.boughtBefore).c_str(),
                    w.firstRequired.empty() ? "none" : w.firstRequired.c_str());
    std::printf("coins at the end: %d\n", Constants::GetCoins());
    std::printf("%s\n", describeCampaign(totals_).c_str());
    // A negative limit means no limit, and reaching it exactly is allowed: with 3, three replays
    // pass and four fail.
    if (maxReplays_ >= 0 && totals_.replays > maxReplays_) {
        std::printf("campaign: %d replays for coins, more than the %d allowed\n", totals_.replays, maxReplays_);
        ok = false;
    }
    std::fflush(stdout);
    return ok;
}

// Sets up a headless game, runs the campaign and writes the reports when a folder is given.
// Returns 0 for a successful campaign, and 1 for a failed one, a game that did not open or a
// report that could not be written.
int runCampaign(const Options& options) {
    // The campaign steps the engine itself, on the virtual clock.
    Options headless = options;
    headless.headless = true;
    GameSession game;
    std::string error;
    if (!game.open(headless, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    // Declared after the game and so destroyed before it; the bot keeps a reference to the game's
    // engine.
    CampaignBot bot(*game.engine);
    if (options.noVideos) {
        // Without videos, energy has to be waited for and revives are declined.
        bot.playWithoutVideos(true);
        bot.limitReplays(3);
    }
    // The limit is in game seconds and falls back to one hour, 3600, when the options give none.
    const bool ok = bot.run(options.seconds.value_or(3600.0));
    if (!options.reportDir.empty()) {
        // Written after a failed campaign as well, so the rows show how far it got; ok is looked
        // at only on return.
        if (!writeBalanceReport(options.reportDir, bot.rows(), error)) {
            std::fprintf(stderr, "longshot: %s\n", error.c_str());
            return 1;
        }
        // Beside what was played, the plan for the whole catalogue, built or not.
        Sniper::PlanInput in;
        if (!campaignPlanInput(in, error)) {
            std::fprintf(stderr, "longshot: no economy plan: %s\n", error.c_str());
            return 1;
        }
        const Sniper::EconomyPlan plan = Sniper::planCampaign(in);
        // The name "plan" keeps these files apart from the balance report in the same folder.
        if (!writeBalanceReport(options.reportDir, planRows(in, plan), error, "plan",
                                "Coins over the campaign: the plan for every level, built or not")) {
            std::fprintf(stderr, "longshot: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s", Sniper::describePlan(plan).c_str());
        std::printf("balance report written to %s (balance.csv, balance.svg; the plan: plan.csv, plan.svg)\n",
                    options.reportDir.c_str());
    }
    return ok ? 0 : 1;
}

}  // namespace longshot
