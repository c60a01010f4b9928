#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameSetup.hpp"
#include "economy/Constants.hpp"
#include "economy/WeaponList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/settings/StoredSettings.hpp"

// A fresh install must be able to fire: starting the game seeds every weapon's magazine and
// maximum zoom before any scene reads them, and a second start changes nothing.
TEST(GameSetup, FreshInstallGetsEveryWeaponsStatistics) {
    const auto dir = std::filesystem::temp_directory_path() / "longshot-gamesetup-test";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(platform::StoredSettings::open(dir.string()));
    const Sniper::WeaponList* weapons = Sniper::WeaponList::Instance();
    ASSERT_NE(weapons, nullptr);
    ASSERT_GT(weapons->count(), 0);
    for (int w = 0; w < weapons->count(); ++w) EXPECT_EQ(Sniper::Constants::GetWeaponMagazine(w), 0);
    {
        platform::Engine engine;
        longshot::startGame(engine);
    }
    for (int w = 0; w < weapons->count(); ++w) {
        EXPECT_GT(Sniper::Constants::GetWeaponMagazine(w), 0) << "weapon " << w;
        EXPECT_GT(Sniper::Constants::GetWeaponMaxZoom(w), 0) << "weapon " << w;
    }
    Sniper::Constants::SetWeaponMagazine(0, 3);  // an upgrade the player paid for
    {
        platform::Engine engine;
        longshot::startGame(engine);
    }
    EXPECT_EQ(Sniper::Constants::GetWeaponMagazine(0), 3) << "a later start keeps what was stored";
    platform::StoredSettings::close();
    std::filesystem::remove_all(dir);
}
