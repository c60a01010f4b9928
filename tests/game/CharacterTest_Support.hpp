#pragma once
// People tests: an engine with every component type, the real content, scratch settings, and
// small builders for characters made in code or from a few lines of JSON.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/FreshInstall.hpp"
#include "app/GameSetup.hpp"
#include "characters/CharacterComponents.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Prefab.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"

namespace peopletest {

// Stands in for the kit's bullet time on the player: records what it is asked for.
struct BulletTimeProbe : platform::Behaviour {
    static inline std::vector<float> requests;
    static void describe(platform::TypeBuilder<BulletTimeProbe>& t) {
        t.methodRaw("ActivateBulletTime", [](BulletTimeProbe&, const platform::Arg& a) { requests.push_back(a.f); });
    }
};

// Anything that takes damage by name, such as a carried bomb.
struct DamageProbe : platform::Behaviour {
    std::vector<float> hits;
    static void describe(platform::TypeBuilder<DamageProbe>& t) {
        t.methodRaw("ApplyDamage", [](DamageProbe& p, const platform::Arg& a) { p.hits.push_back(a.f); });
    }
};

inline void registerAllOnce() {
    static const bool done = [] {
        auto& r = platform::Registry::instance();
        platform::registerEngineComponents(r);
        longshot::registerGameComponents(r);
        registerCharacterComponents(r);
        r.add<BulletTimeProbe>();
        r.add<DamageProbe>();
        return true;
    }();
    (void)done;
}

struct PeopleFixture : ::testing::Test {
    std::optional<testsupport::FreshInstall> fresh;
    std::string dir;
    std::unique_ptr<platform::Engine> engine;

    void SetUp() override {
        fresh.emplace("people");
        dir = fresh->dir();
        registerAllOnce();
        platform::Random::seed(7);
        BulletTimeProbe::requests.clear();
        engine = std::make_unique<platform::Engine>();
    }
    void TearDown() override {
        engine.reset();
        fresh.reset();
    }

    void runFor(double seconds) { engine->runFor(seconds, 1.0 / 60.0); }

    // A prefab from JSON text, as if it were a file under content/.
    static std::shared_ptr<platform::Prefab> prefabFromText(const std::string& name, const std::string& text) {
        auto file = std::make_shared<platform::SceneFile>();
        file->name = name;
        file->label = "test/" + name + ".json";
        platform::json::ParseError perr;
        EXPECT_TRUE(platform::json::Document::parse(text, file->document, perr)) << perr.message;
        std::string error;
        auto prefab = platform::Prefab::fromFile(file, error);
        EXPECT_NE(prefab, nullptr) << error;
        return prefab;
    }

    // Builds a prefab (text or content name) into the engine; null with the message as a failure.
    platform::GameObject* build(const platform::Prefab& prefab) {
        platform::SceneLoader loader(*engine);
        auto r = loader.instantiate(prefab);
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok && !r.roots.empty() ? r.roots.front().get() : nullptr;
    }
    platform::GameObject* buildText(const std::string& name, const std::string& text) {
        auto p = prefabFromText(name, text);
        return p ? build(*p) : nullptr;
    }
    platform::GameObject* buildContent(const std::string& name) {
        std::string error;
        auto p = platform::Resources::load<platform::Prefab>(name, error);
        EXPECT_NE(p, nullptr) << error;
        return p ? build(*p) : nullptr;
    }
};

}  // namespace peopletest
