// The weapon screen's upgrade display: the part for the stored upgrade index shows, and an index
// the model has no part for (stored data from elsewhere, a missing entry) shows nothing.
#include <gtest/gtest.h>

#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "frontend/UpgradeHandlerGp.hpp"
#include "platform/core/GameObject.hpp"

using namespace platform;

namespace {
struct UpgradeDisplay : missiontest::MissionFixture {};
}  // namespace

TEST_F(UpgradeDisplay, ShowsThePartOfTheStoredIndexAndSkipsWhatIsMissing) {
    struct Case {
        int stored;      // next upgrade index of Body for weapon 1
        int gunNumber;   // run state, counted from 1
        int shownEntry;  // -1: nothing shown
    };
    for (const Case c : {Case{0, 2, 0}, Case{1, 2, 1}, Case{2, 2, 2}, Case{3, 2, -1}, Case{7, 2, -1}, Case{-4, 2, -1},
                         Case{1, 0, -1}, Case{1, 3, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", gun " + std::to_string(c.gunNumber));
        Sniper::Constants::SetWeaponNextUpgrade(static_cast<int>(Sniper::UpgradeID::Body), 1, c.stored);
        SessionManager::currentSelectedGunIndex = c.gunNumber;
        GameObject& holder = engine->createObject("Parts");
        holder.setActive(false);
        std::vector<GameObject*> parts;
        for (int i = 0; i < 3; ++i) {
            GameObject& p = engine->createObject("Body" + std::to_string(i), &holder.transform());
            p.setActive(false);
            parts.push_back(&p);
        }
        auto& display = holder.addComponent<UpgradeHandlerGp>();
        display.Upgrades = Sniper::UpgradeID::Body;
        for (GameObject* p : parts) display.obj.emplace_back(p);
        holder.setActive(true);
        engine->run(1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(parts[static_cast<size_t>(i)]->activeSelf(), i == c.shownEntry) << i;
        engine->destroyImmediate(holder);
    }
}

TEST_F(UpgradeDisplay, AnEmptyEntryIsSkipped) {
    Sniper::Constants::SetWeaponNextUpgrade(static_cast<int>(Sniper::UpgradeID::Scope), 0, 1);
    GameObject& holder = engine->createObject("Parts");
    holder.setActive(false);
    GameObject& first = engine->createObject("Scope0", &holder.transform());
    first.setActive(false);
    auto& display = holder.addComponent<UpgradeHandlerGp>();
    display.Upgrades = Sniper::UpgradeID::Scope;
    display.weapon = 0;
    display.obj.emplace_back(&first);
    display.obj.emplace_back();  // a part the model does not have
    holder.setActive(true);
    engine->run(1);
    EXPECT_EQ(display.Id, 1);
    EXPECT_EQ(display.entry(1), nullptr);
    EXPECT_FALSE(first.activeSelf());
}
