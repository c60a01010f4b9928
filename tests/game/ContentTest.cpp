// Every scene and prefab under content/ builds, and each level holds exactly the kills the
// catalogue asks of it.
#include <filesystem>
#include <map>
#include <set>

#include "MissionTest_Support.hpp"
#include "app/Bot.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "setpieces/Level3WeaponSelection.hpp"
#include "tutorials/WeaponSelectionTutorial.hpp"
#include "tutorials/WeaponTutorial.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct BuiltLevel;

struct Content : missiontest::MissionFixture {
    // The gameplay scene on one level, as a mission opens it: the player at its firing
    // position and the level's object active. Returns the level's object.
    GameObject* openLevel(const BuiltLevel& b);

    // Content names ("prefabs/levels/Level1") of the JSON files below a content folder.
    static std::vector<std::string> filesUnder(const std::string& folder) {
        std::vector<std::string> out;
        const fs::path root(LONGSHOT_CONTENT_DIR);
        for (auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file() && e.path().extension() == ".json") {
                std::string name = fs::relative(e.path(), root).replace_extension().generic_string();
                out.push_back(name);
            }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What a level's people add up to: the enemies that must die, by how they must die.
struct Kills {
    int enemies = 0;
    int headshotOnly = 0;
    int aiEnemies = 0;
    int machines = 0;  // enemy vehicles and drones: each one blown up counts one
    int total() const { return enemies + aiEnemies + machines; }
};

Kills countKills(GameObject& level) {
    Kills k;
    for (auto* cb : level.getComponentsInChildren<CharacterBehaviour>(true)) {
        if (cb->type != CharacterTypeEnum::ENEMY || cb->isExploded) continue;
        ++k.enemies;
        k.headshotOnly += cb->HeadshotKill;
    }
    for (auto* cd : level.getComponentsInChildren<CharacterDamage>(true))
        if (cd->gameObject().layer() != 23) ++k.aiEnemies;
    for (auto* e : level.getComponentsInChildren<ExplosiveObject>(true)) k.machines += e->CarEnemy || e->DroneEnemy;
    return k;
}

// A level of the catalogue marked as built.
struct BuiltLevel {
    int chapter = 0, level = 0, global = 0;
    const Level* entry = nullptr;
    std::string label() const {
        return "level " + std::to_string(chapter) + ":" + std::to_string(level) + " \"" + entry->name + "\"";
    }
};

std::vector<BuiltLevel> builtLevels(const LevelData& data) {
    std::vector<BuiltLevel> out;
    for (int c = 0; c < data.chapterCount(); ++c)
        for (int l = 0; l < data.levelsInChapter(c); ++l)
            if (data.levelAt(c, l)->built) out.push_back({c, l, data.globalNumberOf(c, l), data.levelAt(c, l)});
    return out;
}

bool belongsTo(const Collider* c, const GameObject& who) {
    if (!c) return false;
    const GameObject& g = c->gameObject();
    return &g == &who || g.transform().isChildOf(who.transform());
}

// The scripted characters and AI enemies of a level, active or waiting for their wave.
std::vector<GameObject*> peopleOf(GameObject& level) {
    std::vector<GameObject*> out;
    for (auto* cb : level.getComponentsInChildren<CharacterBehaviour>(true)) out.push_back(&cb->gameObject());
    for (auto* cd : level.getComponentsInChildren<CharacterDamage>(true))
        if (cd->gameObject().layer() != 23) out.push_back(&cd->gameObject());
    return out;
}

std::vector<GameObject*> requiredTargetsOf(GameObject& level) {
    std::vector<GameObject*> out;
    for (auto* cb : level.getComponentsInChildren<CharacterBehaviour>(true))
        if (cb->type == CharacterTypeEnum::ENEMY && !cb->isExploded) out.push_back(&cb->gameObject());
    for (auto* cd : level.getComponentsInChildren<CharacterDamage>(true))
        if (cd->gameObject().layer() != 23) out.push_back(&cd->gameObject());
    for (auto* e : level.getComponentsInChildren<ExplosiveObject>(true))
        if (e->CarEnemy || e->DroneEnemy) out.push_back(&e->gameObject());
    return out;
}

// The waypoints a person walks: its path follower's path, or an AI's patrol points.
std::vector<Vec3> routeOf(GameObject& who) {
    std::vector<Vec3> out;
    if (auto* pf = who.getComponent<PathFollower>(); pf && pf->path && pf->path->waypointCount() >= 2)
        return pf->path->waypoints();
    if (auto* ai = who.getComponent<AI>()) {
        WaypointGroup* group = ai->waypointGroup ? ai->waypointGroup.get() : ai->wayPointHolder.get();
        if (group && group->transform().children().size() >= 2)
            for (const auto& child : group->transform().children()) out.push_back(child->position());
    }
    return out;
}

bool standsOnSomething(GameObject& who) {
    const Vec3 from = who.transform().position() + Vec3(0.0f, 1.0f, 0.0f);
    for (const RaycastHit& hit : Physics::raycastAll(from, Vec3(0.0f, -1.0f, 0.0f), 1.6f, LayerMask::everything(),
                                                     QueryTriggerInteraction::Ignore))
        if (!belongsTo(hit.collider.get(), who)) return true;
    return false;
}

Vec3 headPoint(GameObject& who) {
    if (Transform* head = who.transform().find("Hips/Spine/Chest/Neck/Head"))
        return head->transformPoint(Vec3(0.0f, 0.12f, 0.0f));
    return who.transform().position() + Vec3(0.0f, 1.6f, 0.0f);
}

// No scenery (layer 0) between the eye and the point; people and props in between move or break.
bool clearOfScenery(const Vec3& eye, const Vec3& point, const GameObject& who) {
    const Vec3 to = point - eye;
    const float dist = length(to);
    for (const RaycastHit& hit :
         Physics::raycastAll(eye, to, dist, LayerMask::everything(), QueryTriggerInteraction::Ignore)) {
        const Collider* c = hit.collider.get();
        if (!c || belongsTo(c, who)) continue;
        if (c->gameObject().layer() == 0 && hit.distance < dist - 0.3f) return false;
    }
    return true;
}

}  // namespace

GameObject* Content::openLevel(const BuiltLevel& b) {
    longshot::prepareSelection(b.chapter, b.level);
    newEngine();
    loadGameplay();
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (!gm || SessionManager::currentLevelNumber != b.global) return nullptr;
    LevelScript* script = gm->currentLevelScript.get();
    return script ? &script->gameObject() : nullptr;
}

TEST_F(Content, EveryTopLevelSceneLoads) {
    for (const std::string& name : filesUnder("scenes")) {
        if (name.rfind("scenes/parts/", 0) == 0) continue;  // pieces of the scenes, included by them
        SCOPED_TRACE(name);
        newEngine();
        auto r = scenes().loadSceneNow(name.substr(std::string("scenes/").size()));
        EXPECT_TRUE(r.ok) << r.error;
        engine->run(2);
    }
}

TEST_F(Content, EveryPrefabBuildsOnItsOwn) {
    const std::vector<std::string> prefabs = filesUnder("prefabs");
    ASSERT_FALSE(prefabs.empty());
    for (const std::string& name : prefabs) {
        SCOPED_TRACE(name);
        newEngine();
        SceneLoader loader(*engine);
        auto r = loader.load(name);
        EXPECT_TRUE(r.ok) << r.error;
    }
}

// Every level the catalogue marks as built has its level object in the gameplay scene (with its
// level script, and no two entries sharing one) and its dossier slot.
TEST_F(Content, EveryBuiltLevelHasItsLevelObjectAndDossierSlot) {
    loadGameplayWithEveryLevel();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->problems.empty()) << data->problems.front();
    const std::vector<BuiltLevel> built = builtLevels(*data);
    ASSERT_FALSE(built.empty());
    std::set<const GameObject*> seen;
    for (const BuiltLevel& b : built) {
        SCOPED_TRACE(b.label());
        ASSERT_LT(b.global, static_cast<int>(gm->levelsArr.size())) << "no level object listed for it";
        GameObject* level = gm->levelsArr[static_cast<size_t>(b.global)].get();
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(seen.insert(level).second) << "two catalogue entries share a level object";
        EXPECT_NE(level->getComponent<LevelScript>(), nullptr);
        ASSERT_LT(b.global, static_cast<int>(gm->Targets.size())) << "no dossier slot listed for it";
        EXPECT_NE(gm->Targets[static_cast<size_t>(b.global)].get(), nullptr) << "its dossier slot is empty";
    }
}

// A kill target above the level's countable kills can never be won; one below it wins the
// level with enemies left standing. Either way the catalogue and the scene disagree.
TEST_F(Content, EachLevelHoldsTheKillsItsCatalogueEntryAsksFor) {
    loadGameplayWithEveryLevel();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    for (const BuiltLevel& b : builtLevels(*data)) {
        SCOPED_TRACE(b.label());
        ASSERT_LT(b.global, static_cast<int>(gm->levelsArr.size()));
        GameObject* level = gm->levelsArr[static_cast<size_t>(b.global)].get();
        ASSERT_NE(level, nullptr);
        const int countable = CountableKills(*level);
        EXPECT_LE(b.entry->enemiesToKill, countable)
            << "enemiesToKill " << b.entry->enemiesToKill << " can never be won: the scene holds " << countable;
        EXPECT_EQ(countable, b.entry->enemiesToKill);
        EXPECT_EQ(countKills(*level).total(), countable);
    }
}

// An AI enemy that counts towards the kill target but may not spawn leaves the level unwinnable on
// the runs it stays away; one on layer 23 counts for nothing and may come or not.
TEST_F(Content, EveryCountableAiEnemyIsAlwaysPresent) {
    loadGameplayWithEveryLevel();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    for (const BuiltLevel& b : builtLevels(*data)) {
        SCOPED_TRACE(b.label());
        GameObject* level = gm->levelsArr[static_cast<size_t>(b.global)].get();
        ASSERT_NE(level, nullptr);
        for (auto* ai : level->getComponentsInChildren<AI>(true)) {
            if (ai->gameObject().layer() == 23 || !ai->gameObject().getComponent<CharacterDamage>()) continue;
            EXPECT_TRUE(ai->alwaysPresent())
                << ai->gameObject().name() << " spawns with chance " << ai->randomSpawnChance;
        }
    }
}

TEST_F(Content, CountableKillsFollowTheKillRules) {
    // A tiny level built in code: what counts and what does not.
    GameObject& root = engine->createObject("Level");
    auto person = [&](const char* name, CharacterTypeEnum type, bool exploded, bool headshot) {
        GameObject& g = engine->createObject(name);
        g.transform().setParent(&root.transform(), false);
        auto& cb = g.addComponent<CharacterBehaviour>();
        cb.type = type;
        cb.isExploded = exploded;
        cb.HeadshotKill = headshot;
        return &g;
    };
    person("Target", CharacterTypeEnum::ENEMY, false, false);
    person("Bomber", CharacterTypeEnum::ENEMY, false, true);
    person("Accident", CharacterTypeEnum::ENEMY, true, false);
    person("Walker", CharacterTypeEnum::CIVILIANMALE, false, false);
    person("Officer", CharacterTypeEnum::POLICE, false, false);
    GameObject* wave = person("Wave", CharacterTypeEnum::ENEMY, false, false);
    wave->setActive(false);
    // Machines: a jeep and a drone count when they blow up; a fuel barrel is only a means.
    auto machine = [&](const char* name, bool car, bool drone) {
        GameObject& g = engine->createObject(name);
        g.transform().setParent(&root.transform(), false);
        auto& e = g.addComponent<ExplosiveObject>();
        e.CarEnemy = car;
        e.DroneEnemy = drone;
    };
    machine("Jeep", true, false);
    machine("Drone", false, true);
    machine("Barrel", false, false);
    EXPECT_EQ(CountableKills(root), 5);
    EXPECT_EQ(countKills(root).total(), 5);
}

// Every person either walks a route (a path of two waypoints or more) or keeps a post: stands
// on something solid where the level puts them.
TEST_F(Content, EveryCharacterHasARouteOrAPost) {
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    for (const BuiltLevel& b : builtLevels(*data)) {
        SCOPED_TRACE(b.label());
        GameObject* level = openLevel(b);
        ASSERT_NE(level, nullptr);
        int people = 0;
        for (GameObject* who : peopleOf(*level)) {
            ++people;
            SCOPED_TRACE(who->name());
            if (!routeOf(*who).empty()) continue;
            EXPECT_TRUE(standsOnSomething(*who))
                << "has no route and nothing solid under its feet at " << who->transform().position().x << ", "
                << who->transform().position().y << ", " << who->transform().position().z;
        }
        EXPECT_GT(people, 0);
    }
}

// The player can reach every target: from the firing position a ray to the target's head or
// body, where it stands or at some point of its route, is clear of scenery. A head-shot-only
// target needs its head in sight.
TEST_F(Content, TheFiringPositionSeesEveryRequiredTarget) {
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    for (const BuiltLevel& b : builtLevels(*data)) {
        SCOPED_TRACE(b.label());
        GameObject* level = openLevel(b);
        ASSERT_NE(level, nullptr);
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const Vec3 eye = cam->transform().position();
        int targets = 0;
        for (GameObject* who : requiredTargetsOf(*level)) {
            ++targets;
            SCOPED_TRACE(who->name());
            auto* cb = who->getComponent<CharacterBehaviour>();
            const bool headOnly = cb && cb->HeadshotKill;
            std::vector<Vec3> spots = {who->transform().position()};
            for (const Vec3& p : routeOf(*who)) spots.push_back(p);
            bool seen = false;
            for (const Vec3& at : spots) {
                const Vec3 offset = at - who->transform().position();
                if (clearOfScenery(eye, headPoint(*who) + offset, *who)) seen = true;
                if (!headOnly && clearOfScenery(eye, at + Vec3(0.0f, 1.05f, 0.0f), *who)) seen = true;
                if (seen) break;
            }
            EXPECT_TRUE(seen) << "scenery hides it from the firing position, where it stands and along its route";
        }
        EXPECT_EQ(targets, b.entry->enemiesToKill);
    }
}

TEST_F(Content, TheChapterCarriesItsSpecialTargets) {
    loadGameplayWithEveryLevel();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    int headshotOnly = 0, escapers = 0, waves = 0, alerted = 0, nights = 0, detectors = 0, witnesses = 0;
    for (size_t l = 0; l < 6; ++l) {
        GameObject* level = gm->levelsArr[l].get();
        ASSERT_NE(level, nullptr);
        auto* ls = level->getComponent<LevelScript>();
        headshotOnly += countKills(*level).headshotOnly;
        waves += !ls->KillCountEnableObjects.empty() && ls->KillCountToEnable > 0;
        alerted += ls->isAlerted;
        nights += !ls->isDay;
        for (auto* cb : level->getComponentsInChildren<CharacterBehaviour>(true)) {
            detectors += cb->isDetectorKilled;
            auto* pf = cb->gameObject().getComponent<PathFollower>();
            if (!pf || pf->onPathEnd.bindings.empty() || pf->onPathEnd.bindings[0].method != "characterEscaped")
                continue;
            escapers += cb->type == CharacterTypeEnum::ENEMY;
            witnesses += cb->type == CharacterTypeEnum::CIVILIANFEMALE || cb->type == CharacterTypeEnum::CIVILIANMALE;
        }
    }
    EXPECT_GE(headshotOnly, 1);
    EXPECT_GE(escapers, 1);
    EXPECT_GE(waves, 1);
    EXPECT_GE(alerted, 1);
    EXPECT_GE(nights, 1);
    EXPECT_GE(detectors, 1);
    EXPECT_GE(witnesses, 1);
}

namespace {

// The menu's upgrade walkthrough: a step list that ends in Finished, each step with its pointer,
// and no TapNext (no control of the screen moves on from it). The special weapon step's screen
// has its walkthrough and controls wired.
TEST_F(Content, TheMenusWalkthroughsAreWired) {
    ASSERT_TRUE(scenes().loadSceneNow("MainMenu").ok);
    GameObject* holder = find("Dialogs/WeaponTutorial");
    ASSERT_NE(holder, nullptr);
    auto* t = holder->getComponent<Sniper::WeaponTutorial>();
    ASSERT_NE(t, nullptr);
    const auto& steps = t->tutorialSequence;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), Sniper::WeaponTutorialEnum::Finished);
    using S = Sniper::WeaponTutorialEnum;
    const std::map<S, const Ref<GameObject>*> pointer = {
        {S::TapUpgrade, &t->upgradeButtonUI}, {S::TapAmmo, &t->ammoButtonUI},   {S::TapBody, &t->bodyButtonUI},
        {S::TapMuzzle, &t->muzzleButtonUI},   {S::TapScope, &t->scopeButtonUI}, {S::TapBuy, &t->buyButtonUI},
        {S::TapBack, &t->backButtonUI}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_NE(steps[i], S::TapNext) << "no control moves on from TapNext";
        if (steps[i] == S::Finished) {
            EXPECT_EQ(i + 1, steps.size()) << "steps after Finished never show";
            continue;
        }
        auto p = pointer.find(steps[i]);
        if (p != pointer.end()) {
            EXPECT_TRUE(*p->second) << "the step has no pointer";
        }
    }
    EXPECT_TRUE(t->weaponTutorialCanvas);

    GameObject* screen = find("UI/WeaponPanel");
    ASSERT_NE(screen, nullptr);
    auto* step = screen->getComponent<Level3SpecialWeaponSelection>();
    auto* walk = screen->getComponent<Sniper::WeaponSelectionTutorial>();
    ASSERT_NE(step, nullptr);
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(step->enabled()) << "the menu switches the step on after the fourth mission";
    EXPECT_TRUE(step->play && step->backButton && step->previousArrow && step->nextArrow);
    EXPECT_EQ(step->weaponTutorial.get(), walk);
    EXPECT_TRUE(walk->selectGunImage && walk->buyGunImage && walk->equipGunImage && walk->playLevelImage);
}

}  // namespace
