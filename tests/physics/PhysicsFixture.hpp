/*
 * Gives physics tests an engine with its physics world and helpers that create, place and size an
 * object with a collider but no Rigidbody, so that the simulation does not move it until a test
 * adds one.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"

namespace physics_test {

using namespace platform;

// An engine with a physics world and helpers to build small scenes in code.
struct PhysicsFixture : ::testing::Test {
    Engine engine;
    // Refers into the engine, which therefore has to be declared first.
    PhysicsWorld& world = engine.system<PhysicsWorld>();

    // `pos` is the centre, so a unit box at z = 10 has its near face at 9.5.
    GameObject& box(const std::string& name, Vec3 pos, Vec3 size = Vec3(1.0f), int layer = 0, bool trigger = false) {
        GameObject& go = engine.createObject(name);
        go.setLayer(layer);
        go.transform().setPosition(pos);
        auto& c = go.addComponent<BoxCollider>();
        c.setSize(size);
        c.setIsTrigger(trigger);
        return go;
    }
    GameObject& sphere(const std::string& name, Vec3 pos, float radius = 0.5f, int layer = 0, bool trigger = false) {
        GameObject& go = engine.createObject(name);
        go.setLayer(layer);
        go.transform().setPosition(pos);
        auto& c = go.addComponent<SphereCollider>();
        c.setRadius(radius);
        c.setIsTrigger(trigger);
        return go;
    }
    // Steps the world `n` fixed steps through the engine's frame loop.
    void steps(int n) {
        // A frame as long as the fixed step makes each engine step run one fixed step, neither
        // none nor two.
        const double dt = engine.clock().state().fixedDeltaTime;
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
};

}  // namespace physics_test
