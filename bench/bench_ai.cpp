// Thirty enemy brains on one level: half walk their patrol routes, half are in a fire fight
// with the player. The frame with them, against the same frame without them, is what the AI,
// its navigation agents and its guns cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameSetup.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/NPCAttack.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/AnimationClip.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

namespace {

// Builds a level with a floor, twelve walls, a navigation mesh and one player, adds the requested
// numbers of patrolling and fighting enemies, and times single engine frames over it. Each
// benchmark passes its two head counts to frames(), which has makeLevel() set everything up before
// the timed loop starts. makeLevel() depends on its order: component types are registered first,
// the mesh is built from the floor and walls, and then the characters are added. Three simulated
// seconds run before the level is handed back. The benchmark with no enemies gives the baseline to
// subtract from the others.
struct Level {
    // Held by pointer so that a Level can be returned by value while the Engine keeps its address,
    // which keeps vitals pointing at a live component.
    std::unique_ptr<Engine> engine;
    PlayerVitals* vitals = nullptr;
};

// The size goes into the collider and not into the transform's scale; the position is the centre
// of the box.
GameObject& box(Engine& e, const Vec3& at, const Vec3& size) {
    GameObject& g = e.createObject("Box");
    g.transform().setPosition(at);
    g.addComponent<BoxCollider>().setSize(size);
    return g;
}

void enemy(Engine& e, const std::string& name, const Vec3& at, float yaw, bool patrol, int index) {
    GameObject& g = e.createObject(name);
    // The object stays inactive while its parts, components and fields are put together. The
    // matching setActive(true) is the last step, so activation finds the enemy complete.
    g.setActive(false);
    g.setLayer(13);
    g.transform().setPosition(at);
    g.transform().setEulerAngles(Vec3(0, yaw, 0));
    g.addComponent<NavAgent>();
    Animation& a = g.addComponent<Animation>();
    a.playAutomatically = false;
    // All five clips last one second. Only "shoot" plays once; the others loop until something
    // else is played.
    for (const char* clip : {"idle", "walk", "run", "shoot", "reload"})
        a.addClip(std::make_shared<AnimationClip>(clip, 1.0f,
                                                  std::string(clip) == "shoot" ? WrapMode::Once : WrapMode::Loop));
    // The body parts are children, so they move with the enemy. They sit on layer 23 while the
    // root is on layer 13, which lets the two be told apart by layer.
    for (const char* part : {"Chest", "Head"}) {
        GameObject& p = e.createObject(part, &g.transform());
        p.setLayer(23);
        p.transform().setLocalPosition(Vec3(0, std::string(part) == "Head" ? 1.6f : 1.2f, 0));
        p.addComponent<BoxCollider>().setSize(Vec3(0.3f));
    }
    AI& ai = g.addComponent<AI>();
    ai.targetEyeHeight = 0.45f;
    if (patrol) {
        // Friendly-side walkers far from the player: they never hear it and keep walking.
        ai.factionNum = 1;
        GameObject& route = e.createObject("Route" + std::to_string(index));
        // The three points form a shallow V around the start: offsets (-6, 0), (0, 5) and (6, 0)
        // in x and z.
        for (int w = 0; w < 3; ++w) {
            GameObject& p = e.createObject("W", &route.transform());
            p.transform().setPosition(at +
                                      Vec3(static_cast<float>(w) * 6.0f - 6.0f, 0, static_cast<float>(w % 2) * 5.0f));
        }
        WaypointGroup& group = route.addComponent<WaypointGroup>();
        // The points must already be children of the route here, and the group is filled before
        // the AI gets its reference.
        group.collect();
        ai.waypointGroup = Ref<WaypointGroup>(&group);
        ai.walkSpeed = 1.6f;
    } else {
        ai.factionNum = 2;
        ai.standWatch = true;
        ai.magzineSize = 6;
    }
    NPCAttack& gun = g.addComponent<NPCAttack>();
    gun.burstShots = 2;
    gun.randomShots = 3;
    g.addComponent<CharacterDamage>();
    g.setActive(true);
}

Level makeLevel(int patrolling, int fighting) {
    // A function-local static runs its initialiser once per process, so later calls to makeLevel()
    // do not register the types again.
    static const bool registered = [] {
        registerEngineComponents(Registry::instance());
        longshot::registerGameComponents(Registry::instance());
        return true;
    }();
    (void)registered;
    Log::setMinimumLevel(LogLevel::Warning);
    // Reseeding on every call gives each level the same starting random state, so runs can be
    // compared.
    Random::seed(5);
    Level l;
    l.engine = std::make_unique<Engine>();
    Engine& e = *l.engine;
    e.system<PhysicsWorld>();
    Time::setTimeScale(1.0f);
    // One unit thick and centred at -0.5, so its top lies at y = 0, where the characters are
    // placed. It covers x from -80 to 80 and z from -50 to 150.
    box(e, Vec3(0, -0.5f, 50), Vec3(160, 1, 200));
    // Walls stand in three rows of four: x is -30, -10, 10 or 30 and z is 30, 60 or 90. For i = 6
    // that gives x = 10, z = 60.
    for (int i = 0; i < 12; ++i)
        box(e, Vec3(static_cast<float>(i % 4) * 20.0f - 30.0f, 1.5f, 30.0f + static_cast<float>(i / 4) * 30.0f),
            Vec3(4, 3, 0.5f));
    // Built before the player and enemies are created, so their colliders cannot leave holes in
    // the mesh.
    e.system<NavMeshSystem>().buildFromScene(NavBuildSettings{}, LayerMask(1u));

    GameObject& player = e.createObject("Player");
    player.setTag("Player");
    player.setLayer(11);
    l.vitals = &player.addComponent<PlayerVitals>();
    l.vitals->skipDeath = true;
    l.vitals->invulnerable = true;  // the fight goes on for as long as the benchmark runs
    player.addComponent<PlayerMover>();
    CapsuleCollider& body = player.addComponent<CapsuleCollider>();
    // A height of 1.8 centred at 0.9 puts the bottom of the capsule at the player's origin.
    body.setHeight(1.8f);
    body.setCenter(Vec3(0, 0.9f, 0));
    body.setIsTrigger(true);

    // Rows of five, 25 apart in x and 12 apart in z. Walker 29 starts at x = 50, z = 130, so its
    // whole route still fits on the floor.
    for (int i = 0; i < patrolling; ++i)
        enemy(e, "Walker" + std::to_string(i),
              Vec3(static_cast<float>(i % 5) * 25.0f - 50.0f, 0, 70.0f + static_cast<float>(i / 5) * 12.0f), 0, true,
              i);
    // Gunmen stand on a circle of radius 12 around the player, 24 degrees apart, so fifteen fill
    // it. The nearest walls are at z = 30, outside the circle, and block no line of fire.
    for (int i = 0; i < fighting; ++i) {
        const float angle = static_cast<float>(i) * 24.0f;
        const Vec3 at = math::euler(0, angle, 0) * Vec3(0, 0, 12.0f);
        enemy(e, "Gunman" + std::to_string(i), at, angle, false, i);
    }
    e.runFor(3.0);  // past the first second of the level, routes started, the fight on
    return l;
}

void frames(benchmark::State& state, int patrolling, int fighting) {
    Level l = makeLevel(patrolling, fighting);
    // One iteration is one frame. The level is not reset between iterations, so the fight and the
    // patrols carry on through the whole measurement.
    for (auto _ : state) l.engine->run(1);
    state.counters["enemies"] = patrolling + fighting;
}

void BM_FrameWithoutEnemies(benchmark::State& state) { frames(state, 0, 0); }
BENCHMARK(BM_FrameWithoutEnemies)->Unit(benchmark::kMicrosecond);

void BM_Frame15Patrolling15Fighting(benchmark::State& state) { frames(state, 15, 15); }
BENCHMARK(BM_Frame15Patrolling15Fighting)->Unit(benchmark::kMicrosecond);

void BM_Frame30Patrolling(benchmark::State& state) { frames(state, 30, 0); }
BENCHMARK(BM_Frame30Patrolling)->Unit(benchmark::kMicrosecond);

void BM_Frame30Fighting(benchmark::State& state) { frames(state, 0, 30); }
BENCHMARK(BM_Frame30Fighting)->Unit(benchmark::kMicrosecond);

}  // namespace
