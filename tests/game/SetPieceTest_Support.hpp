#pragma once
// Set-piece tests: the mission fixture of the rules tests, with barrels, probes, cars and drones
// built in code or from their prefabs.
#include <string>

#include "RulesTest_Support.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "util/PhysicsLayers.hpp"

namespace setpiecetest {

struct SetPieceFixture : rulestest::RulesFixture {
    // A barrel with no sound of its own, `layer` 0 (shot at) or 29 (set off by blasts).
    ExplosiveObject& barrel(const std::string& name, const platform::Vec3& at, int layer = PhysicsLayer::Explosives) {
        platform::GameObject& g = engine->createObject(name);
        g.setLayer(layer);
        g.transform().setPosition(at);
        g.addComponent<platform::BoxCollider>().setSize(platform::Vec3(0.6f, 0.9f, 0.6f));
        return g.addComponent<ExplosiveObject>();
    }
    // A prop that only counts what it takes.
    platform::BreakableProp& probe(const std::string& name, const platform::Vec3& at) {
        platform::GameObject& g = engine->createObject(name);
        g.transform().setPosition(at);
        g.addComponent<platform::SphereCollider>().setRadius(0.2f);
        auto& p = g.addComponent<platform::BreakableProp>();
        p.hitPoints = kProbeHitPoints;
        return p;
    }
    static float taken(const platform::BreakableProp& p) { return kProbeHitPoints - p.hitPoints; }

    // A straight route from `from` to `to` and a follower on `mover` set to drive it.
    platform::PathFollower& route(platform::GameObject& mover, const platform::Vec3& from, const platform::Vec3& to,
                                  float speed) {
        platform::GameObject& p = engine->createObject(mover.name() + "Route");
        auto& path = p.addComponent<platform::WaypointPath>();
        path.points = {from, to};
        auto* f = mover.getComponent<platform::PathFollower>();
        if (!f) f = &mover.addComponent<platform::PathFollower>();
        f->path = &path;
        f->speed = speed;
        f->startOnAwake = false;
        return *f;
    }

    // A prefab of the game's content, built at `at`.
    platform::GameObject* prefab(const std::string& name, const platform::Vec3& at) {
        platform::SceneLoader loader(*engine);
        auto r = loader.load(name);
        EXPECT_TRUE(r.ok) << r.error;
        if (!r.ok || r.roots.empty() || !r.roots.front()) return nullptr;
        platform::GameObject* root = r.roots.front().get();
        root->transform().setPosition(at);
        return root;
    }

    static constexpr float kProbeHitPoints = 10000.0f;
};

}  // namespace setpiecetest
