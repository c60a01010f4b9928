#include <gtest/gtest.h>

#include <filesystem>

#include "../support/ScratchDir.hpp"
#include "app/GameSetup.hpp"
#include "economy/Constants.hpp"
#include "economy/WeaponList.hpp"
#include "mission/ChapterSizes.hpp"
#include "mission/LevelData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/settings/StoredSettings.hpp"

// A fresh install must be able to fire: starting the game seeds every weapon's magazine and
// maximum zoom before any scene reads them, and a second start changes nothing.
TEST(GameSetup, FreshInstallGetsEveryWeaponsStatistics) {
    const ScratchDir dir("gamesetup");
    ASSERT_TRUE(platform::StoredSettings::open(dir.path()));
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
}

// Global level numbers use the stored chapter sizes. Nothing but the main menu used to write them,
// so a fresh install read every chapter as one level long; starting the game stores them from the
// catalogue, and puts right sizes a content update has made stale.
TEST(GameSetup, StartingStoresTheCataloguesChapterSizes) {
    const ScratchDir dir("gamesetup");
    ASSERT_TRUE(platform::StoredSettings::open(dir.path()));
    LevelData::setInstance(nullptr);
    const LevelData* catalogue = LevelData::Instance();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_GT(catalogue->chapterCount(), 1);
    {
        platform::Engine engine;
        longshot::startGame(engine);
    }
    for (int c = 0; c < catalogue->chapterCount(); ++c)
        EXPECT_EQ(Sniper::Constants::GetLevelsInChapter(c), catalogue->levelsInChapter(c)) << "chapter " << c;
    EXPECT_EQ(LevelData::GlobalLevelNumber(1, 0), catalogue->levelsInChapter(0));

    Sniper::Constants::SetLevelsInChapter(0, 9);  // an older build's chapter
    EXPECT_TRUE(ChapterSizes::StoreFromCatalogue());
    EXPECT_EQ(Sniper::Constants::GetLevelsInChapter(0), catalogue->levelsInChapter(0));
    EXPECT_FALSE(ChapterSizes::StoreFromCatalogue()) << "sizes already right are left alone";
    platform::StoredSettings::close();
}
