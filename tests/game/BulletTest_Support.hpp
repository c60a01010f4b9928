/*
 * Builds the small stage on which the bullet tests run and gives them the means to fire and to
 * watch. SetUp prepares the process-wide state first (settings, component registry, random seed,
 * memory size, event sink), then creates the engine, subscribes to the kill camera's result and
 * builds the scene. A test then calls person, hitOn and handOver in that order, since each needs
 * what the one before produced, and advances with runFor or runUntil. Results collect in events
 * and finished, and TearDown detaches both before the engine goes.
 */
#pragma once
// The finishing shot without the rest of the mission: a controller with its main camera, the
// mission's sounds, the real slow-motion bullet prefab at a muzzle, and a person 40 m ahead. The
// fixture hands a shot to the bullet the way the controller does and starts the kill camera.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../support/FreshInstall.hpp"
#include "app/GameSetup.hpp"
#include "audio/SoundManager.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Prefab.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/services/Device.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "projectiles/Bullet.hpp"
#include "projectiles/KillCamSequence.hpp"
#include "projectiles/ProjectileComponents.hpp"
#include "util/PhysicsLayers.hpp"
#include "util/SceneProps.hpp"

namespace bullettest {

using namespace platform;

// Length of a frame in real seconds; game time advances by this multiplied by the time scale.
constexpr double kDt = 1.0 / 60.0;
constexpr float kTargetDistance = 40.0f;
constexpr float kStepBefore = 0.0125f;  // differs from the engine's default and from 0.08

// Sits beside the bullet and notes every clip event it hears, with the clip time.
struct ClipEventProbe : Behaviour {
    // Static because the handlers receive only the component and have no way to reach the fixture.
    // While it is null, notes are dropped, so an event outside a test's lifetime does no harm.
    static inline std::vector<std::string>* sink = nullptr;
    static void note(const std::string& line) {
        if (sink) sink->push_back(line);
    }
    // The strings must match the method names stored in the clip, as events are dispatched by
    // name. Each handler picks the argument field its event uses, the integer or the float, and
    // adds it to the note.
    static void describe(TypeBuilder<ClipEventProbe>& t) {
        t.methodRaw("TravelTowardsEnemy", [](ClipEventProbe&, const Arg&) { note("TravelTowardsEnemy"); })
            .methodRaw("DropBulletPart",
                       [](ClipEventProbe&, const Arg& a) { note("DropBulletPart " + std::to_string(a.i)); })
            .methodRaw("SetTimeScale",
                       [](ClipEventProbe&, const Arg& a) { note("SetTimeScale " + std::to_string(a.f)); })
            .methodRaw("OnAnimationCompleteEvent",
                       [](ClipEventProbe&, const Arg& a) { note("OnAnimationCompleteEvent " + std::to_string(a.i)); });
    }
};

inline void registerOnce() {
    // A local static is initialised once per process, while SetUp runs for each test. The registry
    // is a single shared instance, so this keeps the component types from being registered again.
    static const bool done = [] {
        auto& r = Registry::instance();
        registerEngineComponents(r);
        longshot::registerGameComponents(r);
        registerProjectileComponents(r);
        r.add<ClipEventProbe>();
        return true;
    }();
    (void)done;
}

// A person as the scenes build them: body capsule on the root, the head capsule under a neck.
struct Person {
    // Plain pointers to objects that live in the engine; they must not be followed after the
    // person has been destroyed.
    GameObject* root = nullptr;
    GameObject* headObj = nullptr;
    CapsuleCollider* bodyCollider = nullptr;
    CapsuleCollider* headCollider = nullptr;
};

struct BulletFixture : ::testing::Test {
    // Optional so that SetUp and TearDown, not the constructor and destructor, decide when the
    // fresh install begins and ends.
    std::optional<testsupport::FreshInstall> fresh;
    std::string dir;
    std::unique_ptr<Engine> engine;
    GameObject* mainCam = nullptr;
    GamePlayManager* gm = nullptr;
    SoundManager* sounds = nullptr;
    ImpactEffects* effects = nullptr;
    GameObject* shooter = nullptr;
    GameObject* rig = nullptr;
    GameObject* bulletObj = nullptr;
    Bullet* bullet = nullptr;
    // This and the pivot, the death camera and its parts stay null until handOver creates them,
    // except for killEars, which belongs to the stage.
    GameObject* holder = nullptr;
    GameObject* pivot = nullptr;
    GameObject* deathCam = nullptr;
    AudioListener* killEars = nullptr;
    KillCamSequence* sequence = nullptr;
    std::vector<std::string> events;
    std::vector<bool> finished;  // OnKillCamFinished, in order
    Subscription finishedSub;

    // Memory the device reports; the trail copies need 3 GB.
    virtual int memoryMB() const { return 4096; }

    void SetUp() override {
        fresh.emplace("bullet");
        dir = fresh->dir();
        registerOnce();
        // A fixed seed makes random draws come out the same on each run.
        Random::seed(3);
        // Must precede buildStage, because the bullet chooses its trail copies and glass by the
        // memory reported.
        Device::overrideSystemMemoryMB(memoryMB());
        ClipEventProbe::sink = &events;
        engine = std::make_unique<Engine>();
        engine->system<PhysicsWorld>();
        engine->system<AudioMixer>();
        Time::setFixedDeltaTime(kStepBefore);
        finishedSub =
            KillCamSequence::OnKillCamFinished.subscribe([this](bool reached) { finished.push_back(reached); });
        buildStage();
    }
    // Undoes SetUp from the outside in: destroying the engine may still raise events, so the
    // subscription and the sink go first. The install goes last, so its folder outlives the
    // engine.
    void TearDown() override {
        finishedSub.reset();
        ClipEventProbe::sink = nullptr;
        engine.reset();
        fresh.reset();
    }

    // Makes a silent source as a child of the parent. Its clip holds 6000 samples at 100 per
    // second, which is 60 s.
    Ref<AudioSource> source(GameObject& parent, const std::string& name) {
        GameObject& g = engine->createObject(name, &parent.transform());
        auto& s = g.addComponent<AudioSource>();
        // With this off, a source that is found playing was started by the code under test.
        s.playOnAwake = false;
        // Long enough to still be playing whenever a test looks.
        s.clip = AudioClip::create(name, 1, 100, std::vector<float>(6000, 0.0f));
        return Ref<AudioSource>(&s);
    }

    void buildStage() {
        // The batch stays open until the function returns, so it spans all the wiring below,
        // including fields such as MainCamera and the sounds that are set after their component
        // was added.
        Engine::ActivationBatch batch(*engine);
        mainCam = &engine->createObject("Main Camera");
        mainCam->setTag("MainCamera");
        mainCam->transform().setPosition(Vec3(0, 1.7f, -0.3f));
        mainCam->addComponent<Camera>();
        mainCam->addComponent<AudioListener>();
        effects = &mainCam->addComponent<ImpactEffects>();

        GameObject& gmObj = engine->createObject("GamePlayManager");
        gm = &gmObj.addComponent<GamePlayManager>();
        gm->MainCamera = mainCam;
        sequence = &gmObj.addComponent<KillCamSequence>();

        GameObject& smObj = engine->createObject("SoundManager");
        sounds = &smObj.addComponent<SoundManager>();
        sounds->headShot = source(smObj, "headShot");
        sounds->bodyShot = source(smObj, "bodyShot");
        sounds->slowMo = source(smObj, "slowMo");

        GameObject& kill = engine->createObject("KillSounds");
        kill.setTag("KillSoundManager");
        killEars = &kill.addComponent<AudioListener>();
        // Starts disabled, leaving the main camera's listener as the only one in use before the
        // shot.
        killEars->setEnabled(false);

        shooter = &engine->createObject("Rifle", &mainCam->transform());

        std::string error;
        auto prefab = Resources::load<Prefab>("prefabs/projectiles/SlowMotionBullet", error);
        ASSERT_NE(prefab, nullptr) << error;
        SceneLoader loader(*engine);
        auto r = loader.instantiate(*prefab);
        ASSERT_TRUE(r.ok) << r.error;
        rig = r.roots.front().get();
        // The rig takes its place relative to the rifle, which hangs on the camera. The offset on
        // the next line puts the muzzle at about (0.05, 1.65, 0.3) in the world.
        rig->transform().setParent(&shooter->transform(), false);
        rig->transform().setLocalPosition(Vec3(0.05f, -0.05f, 0.6f));
        // The bullet is a child of the prefab's root, so it can later leave the rig while the rig
        // stays with the rifle.
        Transform* b = rig->transform().find("SlowMotionBullet");
        ASSERT_NE(b, nullptr);
        bulletObj = &b->gameObject();
        bullet = bulletObj->getComponent<Bullet>();
        ASSERT_NE(bullet, nullptr);
    }

    // Builds a scripted person standing kTargetDistance ahead, facing the shooter.
    Person person(const std::string& name = "Person", float x = 0.0f) {
        Person p;
        p.root = &engine->createObject(name);
        p.root->setLayer(PhysicsLayer::ScriptedCharacters);
        p.root->transform().setPosition(Vec3(x, 0, kTargetDistance));
        p.root->transform().setEulerAngles(Vec3(0, 180, 0));
        p.root->addComponent<ScriptedCharacterDamage>();
        p.bodyCollider = &p.root->addComponent<CapsuleCollider>();
        p.bodyCollider->setRadius(0.22f);
        p.bodyCollider->setHeight(1.4f);
        // Centred at 0.7 with a height of 1.4, the body reaches from the ground to 1.4 m and ends
        // below the head.
        p.bodyCollider->setCenter(Vec3(0, 0.7f, 0));
        GameObject& neck = engine->createObject("Neck", &p.root->transform());
        neck.transform().setLocalPosition(Vec3(0, 1.45f, 0));
        p.headObj = &engine->createObject("Head", &neck.transform());
        p.headObj->setLayer(PhysicsLayer::ScriptedCharacters);
        p.headObj->setTag("Head");
        // The head's centre is at 1.45 + 0.2 = 1.65 m and its capsule spans 1.5 to 1.8 m, so a
        // shot at it does not touch the body capsule.
        p.headObj->transform().setLocalPosition(Vec3(0, 0.2f, 0));
        p.headCollider = &p.headObj->addComponent<CapsuleCollider>();
        p.headCollider->setRadius(0.12f);
        p.headCollider->setHeight(0.3f);
        return p;
    }

    // The weapon's hit on `collider`: the near side of it, seen from the shooter.
    RaycastHit hitOn(Collider& collider) const {
        RaycastHit h;
        const Vec3 from = mainCam->transform().position();
        const Vec3 centre = collider.worldShape().position;
        const Vec3 dir = glm::normalize(centre - from);
        float dist = 0.0f;
        Vec3 normal(0.0f);
        // Only the given collider is tested, so nothing else can block the ray. For the head, the
        // centre is about 40.3 m from the camera and the hit lies about 0.12 m nearer. If the ray
        // misses, the point falls back to the centre and the normal stays zero.
        if (!collider.worldShape().raycast(from, dir, 500.0f, dist, normal)) dist = glm::distance(from, centre);
        h.point = from + dir * dist;
        h.normal = normal;
        h.distance = dist;
        h.collider = Ref<Collider>(&collider);
        return h;
    }

    // What the mission controller does when it takes a shot over.
    void handOver(const RaycastHit& h, float damage = 100.0f) {
        Transform& bt = bulletObj->transform();
        holder = &engine->createObject("BulletHolder");
        // The holder takes the bullet's pose before the bullet moves under it with its world pose
        // kept. The bullet thus leaves the rig without a jump and no longer follows the rifle.
        holder->transform().setPositionAndRotation(bt.position(), bt.rotation());
        bt.setParent(&holder->transform(), true);
        bulletObj->setActive(true);
        const Vec3 camPos = mainCam->transform().position();
        bullet->SetAttributes(effects, h, damage, glm::normalize(h.point - camPos), camPos, &shooter->transform(), true,
                              false);

        // This is the object that carries the collider, so for a head shot the pivot and the
        // sequence follow the head and not the person's root.
        GameObject* enemy = &h.collider->gameObject();
        pivot = &engine->createObject("KillCamPivot");
        pivot->transform().setPosition(enemy->transform().position());
        // Only the yaw is copied, which keeps the pivot upright when the target leans. With the
        // person turned by 180 degrees, the camera's local z of 3 ends up at about 37 m, in front
        // of the face, and its own half turn makes it look back at the head.
        pivot->transform().setEulerAngles(Vec3(0, enemy->transform().eulerAngles().y, 0));
        deathCam = &engine->createObject("Death_Camera", &pivot->transform());
        deathCam->transform().setLocalPosition(Vec3(0, 0, 3));
        deathCam->transform().setLocalEulerAngles(Vec3(0, 180, 0));
        deathCam->addComponent<Camera>();
        auto& shake = deathCam->addComponent<Shake>();
        shake.setEnabled(false);
        // Shake and camera start switched off, so finding them on later proves that the sequence
        // did it.
        deathCam->setActive(false);
        sequence->Begin(&bulletObj->transform(), &enemy->transform(), &pivot->transform(), deathCam);
    }

    void runFor(double seconds) { engine->runFor(seconds, kDt); }
    // Frames until `pred` holds or `limit` seconds of real time pass; true when it held.
    template <class P>
    bool runUntil(P pred, double limit = 60.0) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step. It is called once per frame until it holds, so it may
        // also record samples.
        for (double t = 0; t < limit; t += kDt) {
            if (pred()) return true;
            engine->step(kDt);
        }
        return pred();
    }

    // An empty reference counts as not playing.
    bool playing(const Ref<AudioSource>& s) const { return s && s->isPlaying(); }
    // Measures between the two origins, not the surfaces, and needs both the bullet and the head
    // to be still alive.
    float distanceToHead(const Person& p) const {
        return glm::distance(bulletObj->transform().position(), p.headObj->transform().position());
    }
};

}  // namespace bullettest
