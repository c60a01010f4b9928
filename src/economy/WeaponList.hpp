#pragma once
// The game's weapon list, read from content/data/Weapons.json.
//
//   std::string error;
//   auto list = Sniper::WeaponList::load(error);          // fresh read, null + message on failure
//   const Sniper::WeaponList* shared = Sniper::WeaponList::Instance();  // cached, null if unusable
#include <memory>
#include <string>
#include <vector>

#include "economy/WeaponData.hpp"
#include "platform/scene/Describe.hpp"

namespace Sniper {

struct WeaponList {
    static constexpr const char* kAssetName = "data/Weapons";

    std::vector<WeaponData> weapons;

    int count() const { return static_cast<int>(weapons.size()); }
    // Null for an index outside the list.
    const WeaponData* at(int w) const;

    // Reads and checks the list. On failure returns null and `error` names the file, the JSON
    // path and the problem (a magazine or maximum zoom below 1, a negative price or amount, an
    // empty list).
    static std::shared_ptr<WeaponList> load(std::string& error, const std::string& name = kAssetName);
    // Checks a list built in code or read from a file; false with a message naming the element.
    static bool validate(const WeaponList& list, const std::string& file, std::string& error);

    // The list the game uses, read on first call and kept. Null when the file is missing or
    // broken (one log line; the file is not read again); callers then go on with no weapons.
    static const WeaponList* Instance();
    // Replaces the shared list (tests, tools); null makes the next Instance() read the file again.
    static void setInstance(std::shared_ptr<WeaponList> list);

    static void describe(platform::TypeBuilder<WeaponList>& t);
};

}  // namespace Sniper
