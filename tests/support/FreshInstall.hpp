#pragma once
// A fresh install for one game test: a save folder of its own, the shipped content, and the game's
// process-wide state (stored settings, session, catalogue, weapon list, economy, input, screen,
// clocks, analytics, device) back at its start values. A fixture makes one before its engine and
// drops it after; dropping it puts the process back the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../support/ScratchDir.hpp"
#include "economy/WeaponList.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/Device.hpp"
#include "platform/services/WallClock.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/Screen.hpp"

namespace testsupport {

// Every process-wide value a game test may leave behind, back at its start value.
inline void resetProcessState() {
    platform::StoredSettings::close();
    platform::Device::overrideSystemMemoryMB(std::nullopt);
    platform::Device::resetVibrationCount();
    platform::Screen::reset();
    platform::Input::reset();
    platform::Analytics::clear();
    platform::WallClock::reset();
    platform::Time::setTimeScale(1.0f);
    SessionManager::ResetForTests();
    LevelData::setInstance(nullptr);
    Sniper::WeaponList::setInstance(nullptr);
    SingleSceneTemplate::EconomyManager::clear();
}

class FreshInstall {
public:
    explicit FreshInstall(const std::string& tag = "game") : dir_(tag) {
        EXPECT_TRUE(dir_.ok()) << "no scratch folder for the save";
        resetProcessState();
        platform::Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
        platform::StoredSettings::open(dir_.path());
    }
    ~FreshInstall() { resetProcessState(); }
    FreshInstall(const FreshInstall&) = delete;
    FreshInstall& operator=(const FreshInstall&) = delete;

    const std::string& dir() const { return dir_.path(); }

private:
    ScratchDir dir_;
};

}  // namespace testsupport
