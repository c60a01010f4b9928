/*
 * Gives outcome tests a running engine and a small mission built in code. SetUp starts the game in
 * a fresh directory, build makes the catalogue, level, screens and controller, and person adds
 * people whose OnDie event calls the controller. A test then uses kill and runFor to drive the
 * rules and reads the result from level, complete, failed and hint. build must come before person,
 * which parents to level and binds to gm. The raw pointers refer to objects of the engine and are
 * dead once TearDown resets it.
 */
#pragma once
// A mission built in code: the controller, one level with its script, the two result screens
// and a catalogue whose only level has the kill target the test asks for. People are made with
// the components the content uses, their deaths wired to the controller as the scene wires them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/FreshInstall.hpp"
#include "app/GameSetup.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelCompleteFail.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Text.hpp"

namespace rulestest {

// The registry is one instance for the whole process while an engine lasts for one test, so a
// function-local static runs the registration on the first call and skips it on later ones.
inline void registerAllOnce() {
    static const bool done = [] {
        platform::registerEngineComponents(platform::Registry::instance());
        longshot::registerGameComponents(platform::Registry::instance());
        return true;
    }();
    (void)done;
}

// The method is held as a string, so the compiler does not notice when a method of that name is
// renamed.
inline platform::EventBinding bindTo(platform::Component& target, const std::string& method) {
    platform::EventBinding b;
    b.target = platform::Ref<platform::Component>(&target);
    b.method = method;
    return b;
}

struct RulesFixture : ::testing::Test {
    // Optional so that SetUp decides when the directory is made and TearDown when it goes, after
    // the engine.
    std::optional<testsupport::FreshInstall> fresh;
    std::string dir;
    std::unique_ptr<platform::Engine> engine;
    GamePlayManager* gm = nullptr;
    LevelScript* level = nullptr;
    platform::GameObject* complete = nullptr;
    platform::GameObject* failed = nullptr;
    platform::Text* hint = nullptr;

    void SetUp() override {
        fresh.emplace("rules");
        dir = fresh->dir();
        registerAllOnce();
        // A static flag outlives the test that set it, so it is cleared before the next engine
        // starts.
        LevelScript::enemyReloadCutsceneTriggered = false;
        engine = std::make_unique<platform::Engine>();
        platform::StoredSettings::attach(*engine);
        engine->system<platform::AudioMixer>();
        engine->createObject("Ears").addComponent<platform::AudioListener>();
        longshot::startGame(*engine);
    }
    void TearDown() override {
        // The static pointer is dropped before the engine destroys the controller, so the next
        // test does not start with a dangling instance. The directory is released last and so
        // outlives the engine.
        GamePlayManager::instance = nullptr;
        engine.reset();
        fresh.reset();
    }

    // The controller and its level; `configure` sets the level's fields before it opens.
    template <class F>
    void build(int killTarget, F configure) {
        // The catalogue is installed before the controller is switched on. Its totalLevels is set
        // by hand and must agree with the one level pushed here.
        auto catalogue = std::make_shared<LevelData>();
        Chapter chapter;
        Level only;
        only.enemiesToKill = killTarget;
        chapter.levels.push_back(only);
        catalogue->chapters.push_back(chapter);
        catalogue->totalLevels = 1;
        LevelData::setInstance(catalogue);

        platform::GameObject& levelObject = engine->createObject("Level1");
        // Kept inactive so that configure can add components and set fields before the level
        // wakes. build does not activate it itself.
        levelObject.setActive(false);
        level = &levelObject.addComponent<LevelScript>();
        configure(*level);

        complete = &screen("LevelComplete");
        failed = &screen("LevelFailed");
        platform::GameObject& hintObject = engine->createObject("Hint");
        hint = &hintObject.addComponent<platform::Text>();

        platform::GameObject& gmObject = engine->createObject("GameManager");
        // Inactive until the level list and both result scripts are filled in. Switching it on
        // earlier would start it with empty references.
        gmObject.setActive(false);
        gm = &gmObject.addComponent<GamePlayManager>();
        gm->levelsArr = {platform::Ref<platform::GameObject>(&levelObject)};
        gm->levelCompleteScript = complete->getComponent<LevelCompleteFail>();
        gm->levelFailScript = failed->getComponent<LevelCompleteFail>();
        gm->levelFailScript->txt_failHint = platform::Ref<platform::Text>(hint);
        gmObject.setActive(true);
        // One frame lets the controller start up before its current level and kill target are
        // checked.
        engine->run(1);
        SingleSceneTemplate::EconomyManager::loadKillCounts(catalogue.get());
        // A failing ASSERT returns from build alone, and the test that called it carries on with
        // the failure recorded.
        ASSERT_EQ(gm->currentLevelScript.get(), level);
        ASSERT_EQ(gm->killTarget(), killTarget);
    }
    void build(int killTarget) {
        build(killTarget, [](LevelScript&) {});
    }

    // Screens start hidden, so a test that later finds one active knows the rules opened it.
    platform::GameObject& screen(const std::string& name) {
        platform::GameObject& g = engine->createObject(name);
        g.addComponent<LevelCompleteFail>();
        g.setActive(false);
        return g;
    }

    // A scripted person whose death reaches the controller the way the scene wires it.
    CharacterBehaviour& person(const std::string& name, CharacterTypeEnum type) {
        platform::GameObject& g = engine->createObject(name, &level->transform());
        CharacterBehaviour& cb = g.addComponent<CharacterBehaviour>();
        cb.type = type;
        ScriptedCharacterDamage& d = g.addComponent<ScriptedCharacterDamage>();
        d.OnDie.bindings.push_back(bindTo(*gm, "ScriptedCharacterDamage_onDie"));
        level->characters.emplace_back(&g);
        return cb;
    }

    // One hit of 1000 is taken to be lethal, and the death then reaches the controller through the
    // OnDie binding. It needs someone made by person, as the damage component is not checked for
    // null.
    static void kill(CharacterBehaviour& cb) { cb.getComponent<ScriptedCharacterDamage>()->ApplyDamage(1000.0f); }

    void runFor(double seconds) { engine->runFor(seconds); }
};

}  // namespace rulestest
