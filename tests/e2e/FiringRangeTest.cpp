// The firing range scene: the rifle prefab on a player stand, fired through its real links.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "../support/FiringRangeFixture.hpp"
#include "audio/GameSounds.hpp"
#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/kit/KitCamera.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/kit/LandMine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "projectiles/ProjectileComponents.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponComponents.hpp"

namespace {

using namespace platform;

struct FiringRange : testsupport::FiringRangeFixture {
    GameObject* camera = nullptr;

    void SetUp() override {
        openRange(5);
        if (HasFatalFailure()) return;
        camera = engine->find("Player/Main Camera");
        ASSERT_NE(camera, nullptr);
    }
    void aimAt(const std::string& name) {
        GameObject* t = engine->find(name);
        ASSERT_NE(t, nullptr);
        camera->transform().lookAt(t->transform().position());
        engine->run(1);
    }
    bool shoot() {
        const int before = rifle->bulletsLeft;
        rifle->Fire();
        return rifle->bulletsLeft < before;
    }

    // Asks the rifle to fire on every frame for `seconds` and returns the game times of the
    // shots that went. Before each frame `clock(frame)` may move the audio clock.
    std::vector<double> fireAtEveryChance(double seconds, const std::function<void(int)>& clock) {
        std::vector<double> shots;
        const double from = Time::time();
        for (int frame = 0; Time::time() - from < seconds; ++frame) {
            clock(frame);
            engine->run(1);
            if (shoot()) shots.push_back(Time::time());
        }
        return shots;
    }
};

// The audio clock of a sound card: it moves only when the device mixes a block of 1024
// samples, so it reads the same on some frames of a 60 Hz game.
struct DeviceClock {
    AudioMixer& mixer;
    double owed = 0.0;
    std::vector<float> buffer = std::vector<float>(2 * 1024);
    explicit DeviceClock(AudioMixer& m) : mixer(m) { mixer.setDeviceAttached(true); }
    void frame() {
        owed += mixer.sampleRate() / 60.0;
        while (owed >= 1024.0) {
            mixer.mix(buffer.data(), 1024);
            owed -= 1024.0;
        }
    }
};

TEST_F(FiringRange, RifleLoadsWithItsEditorValuesAndTheStoredMagazine) {
    EXPECT_EQ(rifle->bulletsPerClip, 5);
    EXPECT_EQ(rifle->bulletsLeft, 5);
    EXPECT_EQ(rifle->damage, 100);
    EXPECT_TRUE(rifle->semiAuto);
    EXPECT_FALSE(rifle->bulletMask.contains(18));
    ASSERT_TRUE(rifle->fireSnd);
    EXPECT_GT(rifle->fireSnd->length(), 0.1f);
    ASSERT_TRUE(rifle->weaponMesh);
}

TEST_F(FiringRange, ShotsBreakTheCrateSetOffTheMineAndMissOnTheWall) {
    int missed = 0;
    auto sub = WeaponBehavior::OnFirstShotMissed.subscribe([&] { ++missed; });
    aimAt("Crate");
    ASSERT_TRUE(shoot());
    EXPECT_TRUE(engine->find("Crate")->getComponent<BreakableProp>()->broken());
    EXPECT_EQ(missed, 0);

    engine->runFor(rifle->fireRate + 0.1);
    aimAt("Barrel");
    ASSERT_TRUE(shoot());
    EXPECT_EQ(missed, 1) << "an explosive that only blasts hurt counts as a miss";

    engine->runFor(rifle->fireRate + 0.1);
    aimAt("Mine");
    auto* mine = engine->find("Mine")->getComponent<LandMine>();
    ASSERT_TRUE(shoot());
    EXPECT_TRUE(mine->exploded());
    EXPECT_EQ(missed, 2);

    engine->runFor(rifle->fireRate + 0.1);
    aimAt("Wall");
    ASSERT_TRUE(shoot());
    EXPECT_EQ(missed, 3);
    auto* fx = engine->find("Player")->getComponent<ImpactEffects>();
    EXPECT_GE(fx->liveMarks(), 1);
}

// The holder draws the rifle and initialises it, so a second shot waits for the rifle's whole
// interval (less the look-ahead with which its sound is scheduled), not 0.8 of it.
TEST_F(FiringRange, TheDrawnRifleRefiresOnlyAfterItsInterval) {
    EXPECT_DOUBLE_EQ(rifle->firingPauseMinimumTime, rifle->fireRate);
    const auto shots = fireAtEveryChance(4.0, [](int) {});
    ASSERT_GE(shots.size(), 3u);
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_GE(shots[i] - shots[i - 1], rifle->fireRate - rifle->schedulingTime - 1e-3) << "shot " << i;
}

// A coarse audio clock (a device that mixes 1024 samples at a time), one that stops for a
// while, and one that comes back: no shot ever comes sooner than the gate allows.
TEST_F(FiringRange, NoShotComesEarlyWhateverTheAudioClockDoes) {
    DeviceClock device(engine->system<AudioMixer>());
    // The clock may lag the game by up to one block, so a gap may look that much shorter.
    const double block = 1024.0 / device.mixer.sampleRate();
    const double least = rifle->fireRate - rifle->schedulingTime - block - 1e-3;
    struct Phase {
        const char* name;
        double seconds;
        bool clockRuns;
    };
    const Phase phases[] = {{"coarse clock", 5.0, true}, {"stalled clock", 5.0, false}, {"clock back", 5.0, true}};
    double lastShot = -100.0;
    int shotsInAll = 0;
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.name);
        const auto shots = fireAtEveryChance(p.seconds, [&](int) {
            if (p.clockRuns) device.frame();
        });
        EXPECT_GE(shots.size(), 2u) << "the rifle keeps firing";
        for (double t : shots) {
            EXPECT_GE(t - lastShot, least) << "at " << t;
            lastShot = t;
        }
        shotsInAll += static_cast<int>(shots.size());
        EXPECT_EQ(rifle->audioClockStalled(), !p.clockRuns);
    }
    EXPECT_GE(shotsInAll, 8);
}

}  // namespace
