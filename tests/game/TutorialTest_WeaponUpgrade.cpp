// The upgrade walkthrough's gates: the weapon screens accept only the control of the step shown,
// and they open again whenever the walkthrough is not running any more.
#include <gtest/gtest.h>

#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "platform/core/GameObject.hpp"
#include "tutorials/WeaponTutorial.hpp"

using namespace platform;
using Sniper::WeaponTutorial;
using Step = Sniper::WeaponTutorialEnum;

namespace {

struct WeaponUpgradeWalkthrough : missiontest::MissionFixture {
    GameObject* host = nullptr;
    WeaponTutorial* tutorial = nullptr;

    void start(std::vector<Step> steps) {
        host = &engine->createObject("Walkthrough");
        host->setActive(false);
        tutorial = &host->addComponent<WeaponTutorial>();
        tutorial->tutorialSequence = std::move(steps);
        Sniper::Constants::SetWeaponTutorial(1);
        host->setActive(true);
        engine->runFor(WeaponTutorial::kFirstStepSeconds + 0.1);
    }
    // Every control is accepted again and the switch is off for good.
    void expectOpenGates() {
        EXPECT_EQ(WeaponTutorial::instance.get(), nullptr);
        for (Step s : {Step::TapUpgrade, Step::TapAmmo, Step::TapBody, Step::TapBuy, Step::TapBack})
            EXPECT_TRUE(WeaponTutorial::accepts(s)) << static_cast<int>(s);
    }
};

TEST_F(WeaponUpgradeWalkthrough, OnlyTheShownStepsControlIsAccepted) {
    start({Step::TapUpgrade, Step::TapAmmo, Step::Finished});
    ASSERT_EQ(WeaponTutorial::instance.get(), tutorial);
    EXPECT_TRUE(WeaponTutorial::at(Step::TapUpgrade));
    EXPECT_FALSE(WeaponTutorial::accepts(Step::TapAmmo));
    tutorial->AssignTask();
    EXPECT_TRUE(WeaponTutorial::accepts(Step::TapAmmo));
    EXPECT_FALSE(WeaponTutorial::accepts(Step::TapBody));
    tutorial->AssignTask();
    expectOpenGates();
    EXPECT_FALSE(Sniper::Constants::GetWeaponTutorial());
}

// Leaving the screen mid-way (the menu closes, the object goes) lifts the gates; the switch stays
// on so the walkthrough starts again on the next visit.
TEST_F(WeaponUpgradeWalkthrough, SwitchedOffMidWayItHoldsNoControl) {
    start({Step::TapUpgrade, Step::TapAmmo, Step::Finished});
    tutorial->AssignTask();
    host->setActive(false);
    expectOpenGates();
    EXPECT_TRUE(Sniper::Constants::GetWeaponTutorial());
}

// A step list without Finished, or with no steps at all, would keep the weapon arrows and the
// other controls locked for good; the walkthrough ends when it runs out of steps.
TEST_F(WeaponUpgradeWalkthrough, AListWithoutFinishedEndsWhenItRunsOut) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {{"two steps", {Step::TapUpgrade, Step::TapAmmo}}, {"no steps", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.steps);
        for (size_t i = 0; i < c.steps.size(); ++i) tutorial->AssignTask();
        expectOpenGates();
        EXPECT_FALSE(Sniper::Constants::GetWeaponTutorial());
        engine->destroy(*host);
        engine->run(1);
    }
}

}  // namespace
