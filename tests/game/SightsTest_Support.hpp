/*
 * Gives each test a fresh engine on its own settings directory and undoes the shared state
 * afterwards. SetUp prepares the directory, the component registry and the random seed before it
 * creates the engine, and TearDown destroys the engine before it gives up the directory. The
 * builders return references or pointers to objects the engine owns, so none may be used after
 * TearDown.
 */
#pragma once
// Sights tests: an engine with every component type, the real content, scratch settings, and
// builders for a player camera and small props made in code.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/FreshInstall.hpp"
#include "app/GameSetup.hpp"
#include "mission/SessionManager.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Prefab.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "weapon/LaserScopeCSharp.hpp"
#include "weapon/WeaponSightComponents.hpp"

namespace sightstest {

// The registry is a single shared instance, so the static local makes registration run once per
// process, however many tests call this.
inline void registerAllOnce() {
    static const bool done = [] {
        auto& r = platform::Registry::instance();
        platform::registerEngineComponents(r);
        longshot::registerGameComponents(r);
        registerWeaponSightComponents(r);
        return true;
    }();
    (void)done;
}

struct SightsFixture : ::testing::Test {
    // Optional, so that its life can begin in SetUp and end in TearDown, after the engine, instead
    // of following the fixture object.
    std::optional<testsupport::FreshInstall> fresh;
    std::string dir;
    std::unique_ptr<platform::Engine> engine;

    void SetUp() override {
        fresh.emplace("sights");
        dir = fresh->dir();
        registerAllOnce();
        // A fixed seed makes whatever draws from this generator repeat from run to run.
        platform::Random::seed(11);
        LaserScopeCSharp::suspended = false;
        engine = std::make_unique<platform::Engine>();
        engine->system<platform::AudioMixer>();
        engine->createObject("Ears").addComponent<platform::AudioListener>();
    }
    void TearDown() override {
        engine.reset();
        // Cleared once the scene is gone, so that nothing in it can raise the flag again before
        // the next test.
        LaserScopeCSharp::suspended = false;
        fresh.reset();
    }

    // Steps of 1/60 second: 5 seconds are about 300 frames.
    void runFor(double seconds) { engine->runFor(seconds, 1.0 / 60.0); }

    // The player's eyes: a camera tagged as the main one, looking along +z from head height.
    platform::Camera& playerCamera(const platform::Vec3& at = {0, 1.7f, 0}) {
        platform::GameObject& g = engine->createObject("MainCamera");
        g.setTag("MainCamera");
        g.transform().setPosition(at);
        return g.addComponent<platform::Camera>();
    }

    // The position is the centre and the size covers the full width, so a box 1 unit deep has its
    // face half a unit before the centre.
    platform::GameObject& wall(const std::string& name, const platform::Vec3& centre, const platform::Vec3& size,
                               int layer = 0) {
        platform::GameObject& g = engine->createObject(name);
        g.setLayer(layer);
        g.transform().setPosition(centre);
        g.addComponent<platform::BoxCollider>().setSize(size);
        return g;
    }

    platform::GameObject* buildContent(const std::string& name) {
        std::string error;
        auto p = platform::Resources::load<platform::Prefab>(name, error);
        // A helper that returns a value cannot use the ASSERT macros. It records the failure and
        // returns null, so callers must check the pointer before using it.
        EXPECT_NE(p, nullptr) << error;
        if (!p) return nullptr;
        platform::SceneLoader loader(*engine);
        auto r = loader.instantiate(*p);
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok && !r.roots.empty() ? r.roots.front().get() : nullptr;
    }
};

}  // namespace sightstest
