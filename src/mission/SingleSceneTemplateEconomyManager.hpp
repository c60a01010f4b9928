#pragma once
// The gameplay scene's table-driven economy, read from the "GameData" text resource
// (content/data/GameData.json): the template store's weapons and per-level rewards, objective
// texts and recommended weapons. Kill targets come from the level catalogue, never from the file.
//
//   if (!SingleSceneTemplate::EconomyManager::loadGameEconomy())
//       Log::warning(SingleSceneTemplate::EconomyManager::lastError());
//   int target = SingleSceneTemplate::EconomyManager::KillCount(SessionManager::currentLevelNumber);
//
// Read the per-level tables through the accessors below: an index past the end of a table gives
// 0 (or "") with one log line instead of reading out of range.
#include <memory>
#include <string>
#include <vector>

#include "platform/json/Json.hpp"

struct LevelData;

namespace SingleSceneTemplate {

struct WeaponAtribute {
    float zoom = 0.0f;
    float range = 0.0f;
    float fireRate = 0.0f;
    float clipSize = 0.0f;
    int price = 0;

    WeaponAtribute() = default;
    WeaponAtribute(float zoom, float range, float fireRate, float clipSize, int price)
        : zoom(zoom), range(range), fireRate(fireRate), clipSize(clipSize), price(price) {}
};

struct WeaponEconomyModel {
    std::string id;
    std::string name;
    std::vector<WeaponAtribute> weaponAtributes;
};

class EconomyManager {
public:
    static constexpr const char* kResourceName = "GameData";

    static inline std::shared_ptr<platform::json::Document> JSONDATA;
    static inline std::vector<WeaponEconomyModel> weaponsEconomyModels;
    static inline std::vector<std::string> objectiveTxts;
    static inline std::vector<int> xpArr;
    static inline std::vector<int> coinsArr;
    static inline std::vector<int> recommendedWeaponArr;  // 1-based weapon numbers
    static inline std::vector<int> killCountArr;          // one entry per catalogue level

    // Rebuilds killCountArr from the level catalogue, then reads "GameData". False, with
    // lastError() naming the file, JSON path and problem, when the resource is missing, is not
    // JSON, or holds a value that does not parse; the file's tables then stay as they were (a
    // load either takes the whole file or none of it). The kill targets are rebuilt either way,
    // so a mission runs on the catalogue whatever the file holds.
    static bool loadGameEconomy();
    // The same from a text (tests, tools); `file` is how messages name it.
    static bool loadGameEconomyFromText(const std::string& text, const std::string& file);

    // Each rebuilds its tables from JSONDATA (the last document that loaded); false with
    // lastError() set when a value does not parse, the tables then unchanged.
    static bool loadWeaponEconomyModels();
    static bool loadObjectiveTxts();
    static bool LoadlevelRewardsandChallenge();
    // Kill targets from a catalogue (the shared one when null), sized by its real level count.
    static void loadKillCounts(const LevelData* catalogue = nullptr);

    // Safe reads by global level number: 0 / "" past the end, with one log line.
    static int KillCount(int level);
    static int Xp(int level);
    static int Coins(int level);
    static int RecommendedWeapon(int level);
    static std::string ObjectiveText(int level);

    static const std::string& lastError() { return lastError_; }
    // Empties every table (tests).
    static void clear();

private:
    static inline std::string lastError_;
    static inline std::string file_ = "content/data/GameData.json";
};

}  // namespace SingleSceneTemplate
