// The levels' small utilities, met in play from a fresh install through the on-screen controls:
// the motorcade's "Backup is coming" notice stamps in and hides itself after its time or at a
// tap; the getaway car sets off the checkpoint (beacon, caption, a moment of quarter speed); the
// police lightbars turn; the drone's scan beam sweeps the roofs with it; the dock hunters'
// laser sights go where they go and die with them; a blast opens with a flash that removes
// itself.
#include <algorithm>
#include <cmath>
#include <string>

#include "BotTest_Support.hpp"
#include "audio/SoundManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "projectiles/ExplosiveObject.hpp"

using namespace platform;

namespace {

struct LevelUtilities : bottest::ClockedBotFixture {
    // Frames of play as the player sees them: the bot's frame keeps its fingers where they are.
    bool playUntil(const std::function<bool()>& done, double gameSeconds) {
        const double until = Time::time() + gameSeconds;
        while (Time::time() < until) {
            if (done()) return true;
            bot->frame();
        }
        return done();
    }
    void playFor(double gameSeconds) {
        playUntil([] { return false; }, gameSeconds);
    }
    // What the bot would shoot next (a tyre, then the runner), until a result screen opens.
    void finishLevel(double gameSeconds) {
        const double until = Time::time() + gameSeconds;
        while (!bot->result().finished && Time::time() < until) {
            const double before = Time::time();
            if (!bot->playSetPiece()) {
                const std::vector<GameObject*> targets = bot->requiredTargets();
                if (!targets.empty()) bot->shootAt(targets.front(), bot->partFor(targets.front()), 5.0);
            }
            // A decided mission still has to play on to its result screen.
            if (Time::time() == before) bot->frame();
        }
    }
    // A finger put down on the view and lifted again, away from every button.
    void tapTheView() {
        auto& es = engine->system<EventSystem>();
        const Vec2 at = Screen::size() * Vec2(0.5f, 0.55f);
        es.pointerDown(3, at);
        engine->run(1);
        es.pointerUp(3, at);
        engine->run(1);
    }
    GameObject* levelObject(const std::string& level, const std::string& path) const {
        return find("Levels/" + level + "/" + path);
    }
    static float yaw(const Transform& t) {
        const Vec3 f = t.forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    static float angleBetween(float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d > 180.0f ? 360.0f - d : d;
    }
};

const std::string kNotice = "Notices/BackupNotice";

// Notes a blast flash's scale at the end of every frame it lives.
struct FlashWatch : Behaviour {
    Ref<GameObject>* flash = nullptr;
    std::vector<float> scales;
    double firstSeen = -1.0, lastSeen = -1.0;
    void lateUpdate() override {
        if (!flash || !*flash) return;
        if (scales.empty()) firstSeen = Time::time();
        lastSeen = Time::time();
        scales.push_back((*flash)->transform().localScale().x);
    }
};

// Level 2:2: the backup car sets off 15 s after the start, with the notice.
TEST_F(LevelUtilities, TheBackupNoticeStampsInWithItsSoundAndHidesItselfAfterFourSeconds) {
    openLevel(2, 2);
    ASSERT_TRUE(bot->pressStart());
    GameObject* notice = levelObject("Level16", kNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->activeInHierarchy());

    ASSERT_TRUE(playUntil([&] { return notice->activeInHierarchy(); }, 17.0)) << "no notice when the backup set off";
    EXPECT_TRUE(levelObject("Level16", "Backup")->activeInHierarchy());
    auto* text = levelObject("Level16", kNotice + "/Panel/Title")->getComponent<Text>();
    EXPECT_EQ(text->text, "Backup is coming");
    // It lands like a stamp, with the stamp's sound.
    Transform& panel = levelObject("Level16", kNotice + "/Panel")->transform();
    EXPECT_GT(panel.localScale().x, 1.2f);
    AudioSource* stamp = SoundManager::Instance->stampSound.get();
    ASSERT_NE(stamp, nullptr);
    EXPECT_FALSE(stamp->isPlaying());
    ASSERT_TRUE(playUntil([&] { return stamp->isPlaying(); }, 0.5)) << "the stamp landed without its sound";
    EXPECT_NEAR(panel.localScale().x, 1.0f, 0.05f);

    // Four seconds of real time with no finger down, then it is gone by itself.
    const double shown = Time::unscaledTime();
    ASSERT_TRUE(playUntil([&] { return !notice->activeInHierarchy(); }, 6.0));
    EXPECT_NEAR(Time::unscaledTime() - shown, 4.0, 0.35);
}

TEST_F(LevelUtilities, ATapOnTheViewHidesTheBackupNoticeAtOnce) {
    openLevel(2, 2);
    ASSERT_TRUE(bot->pressStart());
    GameObject* notice = levelObject("Level16", kNotice);
    ASSERT_TRUE(playUntil([&] { return notice->activeInHierarchy(); }, 17.0));
    playFor(0.5);
    ASSERT_TRUE(notice->activeInHierarchy());
    tapTheView();
    EXPECT_FALSE(notice->activeInHierarchy()) << "the tap did not close the notice";
}

// Level 2:2 again: the police cars of the motorcade turn their lightbars every physics step.
TEST_F(LevelUtilities, ThePoliceLightbarsTurn) {
    openLevel(2, 2);
    Transform& bar = levelObject("Level16", "Motorcade/Lead/Lightbar")->transform();
    const float before = yaw(bar);
    engine->runFor(0.1);  // five physics steps of 9 degrees
    EXPECT_NEAR(angleBetween(yaw(bar), before), 45.0f, 10.0f);
}

// Level 2:1: the getaway car runs the checkpoint in front of the roof.
TEST_F(LevelUtilities, TheGetawayCarSetsOffTheCheckpointsBeaconCaptionAndAMomentOfQuarterSpeed) {
    openLevel(2, 1);
    ASSERT_TRUE(bot->pressStart());
    GameObject* caption = levelObject("Level15", "Checkpoint/Screen/Caption");
    GameObject* flash = levelObject("Level15", "Checkpoint/Beacon/Flash");
    Transform& car = levelObject("Level15", "Traffic/GetawayCar")->transform();
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->activeInHierarchy());
    EXPECT_FALSE(flash->activeInHierarchy());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    ASSERT_TRUE(playUntil([&] { return caption->activeInHierarchy(); }, 30.0))
        << "the car never reached the checkpoint";
    EXPECT_NEAR(car.position().x, -18.0f, 1.5f) << "the checkpoint went off with the car elsewhere";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_TRUE(flash->activeInHierarchy()) << "the beacon is dark with the car at the checkpoint";

    // One second of game time at quarter speed, then back to normal; the beacon goes dark once
    // the car is through and the caption goes after its three seconds of real time.
    const double slowFrom = Time::unscaledTime();
    ASSERT_TRUE(playUntil([&] { return Time::timeScale() == 1.0f; }, 2.0));
    EXPECT_GT(Time::unscaledTime() - slowFrom, 2.0) << "hardly slowed at all";
    ASSERT_TRUE(playUntil([&] { return car.position().x > -2.0f; }, 5.0));
    playFor(0.5);
    EXPECT_FALSE(flash->activeInHierarchy());
    ASSERT_TRUE(playUntil([&] { return !caption->activeInHierarchy(); }, 3.0));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    // The tyre and the banker are still there to be taken.
    finishLevel(60.0);
    const longshot::BotResult r = bot->result();
    EXPECT_TRUE(r.won) << longshot::describeResult(2, 1, r);
}

// Level 2:1: the pause menu opened with the car in the checkpoint keeps the game frozen.
TEST_F(LevelUtilities, PausingAtTheCheckpointKeepsTheGameFrozenUntilResume) {
    openLevel(2, 1);
    ASSERT_TRUE(bot->pressStart());
    GameObject* caption = levelObject("Level15", "Checkpoint/Screen/Caption");
    ASSERT_TRUE(playUntil([&] { return caption->activeInHierarchy(); }, 30.0));
    tap("UI/HUD/PauseButton");
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.0f);
    engine->runFor(3.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "a checkpoint event unfroze the paused game";
    ASSERT_TRUE(runUntil([&] { return shown("UI/PauseScreen/Panel/ResumeButton"); }, 3.0));
    tap("UI/PauseScreen/Panel/ResumeButton");
    ASSERT_TRUE(runUntil([&] { return Time::timeScale() == 1.0f; }, 3.0));
}

// Level 1:4: each hunter's laser sight starts at his chest and runs the way he faces.
TEST_F(LevelUtilities, TheHuntersLaserSightsFollowThemAndGoWithThem) {
    openLevel(1, 4);
    ASSERT_TRUE(bot->pressStart());
    playFor(0.5);
    GameObject* hunter = bot->character("HunterB");
    ASSERT_NE(hunter, nullptr);
    GameObject* sight = levelObject("Level11", "People/HunterB/LaserSight");
    ASSERT_NE(sight, nullptr);
    auto* line = sight->getComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);

    auto beamFollows = [&] {
        const size_t n = line->positionCount();
        if (n < 3) return false;
        const Vec3 from = sight->transform().position();
        const Vec3 along = line->positions[n - 1] - line->positions[0];
        return glm::length(line->positions[0] - from) < 0.01f &&
               glm::dot(glm::normalize(along), sight->transform().forward()) > 0.99f;
    };
    EXPECT_TRUE(beamFollows());
    const Vec3 firstAt = sight->transform().position();
    const float firstYaw = yaw(sight->transform());
    playFor(3.0);
    EXPECT_TRUE(glm::length(sight->transform().position() - firstAt) > 1.0f ||
                angleBetween(yaw(sight->transform()), firstYaw) > 10.0f)
        << "the hunter neither walked nor turned";
    EXPECT_TRUE(beamFollows()) << "the beam stayed behind";

    ASSERT_TRUE(bot->shootAt(hunter, longshot::LevelBot::Part::Head));
    ASSERT_TRUE(playUntil(
        [&] {
            GameObject* s = levelObject("Level11", "People/HunterB/LaserSight");
            return !s || !s->activeInHierarchy();
        },
        3.0))
        << "a dead hunter's laser is still shining";
}

// Level 2:4: the drone's scanner sweeps the roofs below it, and a shot brings it down in a blast
// whose flash grows and removes itself.
TEST_F(LevelUtilities, TheDronesScanBeamSweepsAndItsBlastFlashRemovesItself) {
    openLevel(2, 4);
    ASSERT_TRUE(bot->pressStart());
    playFor(0.2);
    GameObject* drone = levelObject("Level18", "Drone");
    ASSERT_NE(drone, nullptr);
    auto* beam = levelObject("Level18", "Drone/ScanBeam")->getComponent<LineRenderer>();
    Transform& lens = levelObject("Level18", "Drone/Lens")->transform();
    Transform& spot = levelObject("Level18", "Drone/Scanner/Spot")->transform();
    ASSERT_EQ(beam->positionCount(), 2u);
    // Drawn where the drone is this frame, not where it was the frame before.
    EXPECT_LT(glm::length(beam->positions[0] - lens.position()), 0.01f);
    EXPECT_LT(glm::length(beam->positions[1] - spot.position()), 0.01f);
    const Vec3 spotFrom = spot.position() - lens.position();
    playFor(1.0);
    const Vec3 spotTo = spot.position() - lens.position();
    EXPECT_GT(glm::length(Vec2(spotTo.x, spotTo.z) - Vec2(spotFrom.x, spotFrom.z)), 3.0f)
        << "the scanner does not sweep";
    EXPECT_LT(glm::length(beam->positions[1] - spot.position()), 0.01f) << "the beam does not follow the scanner";

    // A shot brings it down; the blast's flash is there the moment it goes off.
    Ref<GameObject> flash;
    float startScale = -1.0f;
    std::function<GameObject*(Transform&)> flashUnder = [&](Transform& t) -> GameObject* {
        if (t.name() == "Flash" && t.parent() && t.parent()->name().find("Explosion") != std::string::npos)
            return &t.gameObject();
        for (Transform* c : t.children())
            if (GameObject* g = flashUnder(*c)) return g;
        return nullptr;
    };
    const Subscription heard = ExplosiveObject::OnDroneDestroyed.subscribe([&] {
        for (GameObject* root : engine->roots())
            if (GameObject* g = flashUnder(root->transform())) {
                flash = Ref<GameObject>(g);
                startScale = g->transform().localScale().x;
            }
    });
    auto& watch = engine->createObject("FlashWatch").addComponent<FlashWatch>();
    watch.flash = &flash;
    for (int attempt = 0; attempt < 8 && startScale < 0.0f && levelObject("Level18", "Drone"); ++attempt) {
        bot->lookAt(drone->transform().position(), 4.0, 0.3f);
        bot->fireNow();
    }
    ASSERT_GE(startScale, 0.0f) << "no blast: " << longshot::describeResult(2, 4, bot->result());
    engine->runFor(0.5);
    EXPECT_LT(startScale, 0.3f) << "the flash does not start small";
    ASSERT_GE(watch.scales.size(), 3u);
    EXPECT_GT(watch.scales.back(), 0.9f) << "the flash does not grow to its size";
    EXPECT_TRUE(std::is_sorted(watch.scales.begin(), watch.scales.end()));
    EXPECT_FALSE(flash) << "the flash outlived its blast";
    EXPECT_NEAR(watch.lastSeen - watch.firstSeen, 0.2, 0.04) << "the flash is not gone after 0.2 s";
}

}  // namespace
