#include <random>

#include "PhysicsFixture.hpp"

using namespace physics_test;

namespace {
struct RayGridTest : PhysicsFixture {};
}  // namespace

// Rays walk a grid of their own and stop early; whatever they hit must be what testing every
// collider would find: the nearest entry, from any direction, including straight down.
TEST_F(RayGridTest, NearestHitMatchesTestingEveryCollider) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-60.0f, 60.0f), high(0.0f, 12.0f), size(0.3f, 5.0f), unit(-1.0f, 1.0f);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        GameObject& go = (i % 3 == 0)
                             ? sphere("s", {across(rng), high(rng), across(rng)}, size(rng) * 0.5f)
                             : box("b", {across(rng), high(rng), across(rng)}, {size(rng), size(rng), size(rng)});
        go.transform().setEulerAngles({0, across(rng) * 3, 0});
        all.push_back(go.getComponent<Collider>());
    }
    // One huge wall that spans most of the grid stays correct too.
    all.push_back(box("wall", {0, 5, 70}, {200, 10, 1}).getComponent<Collider>());
    engine.step(0.02);
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        const Vec3 origin(across(rng) * 1.5f, 2.0f + high(rng) * 2.0f, across(rng) * 1.5f);
        Vec3 dir = r % 20 == 0 ? Vec3(0, -1, 0) : Vec3(unit(rng), unit(rng) * 0.3f, unit(rng));
        if (glm::length(dir) < 1e-3f) dir = Vec3(1, 0, 0);
        dir = glm::normalize(dir);
        float bestT = 1e30f;
        for (Collider* c : all) {
            float t;
            Vec3 n;
            if (c->worldShape().raycast(origin, dir, 150.0f, t, n) && t < bestT) bestT = t;
        }
        RaycastHit hit;
        const bool got = Physics::raycast(origin, dir, hit, 150.0f);
        ASSERT_EQ(got, bestT < 1e29f) << "ray " << r;
        if (got) {
            ++hits;
            EXPECT_NEAR(hit.distance, bestT, 1e-3f) << "ray " << r;
        }
    }
    EXPECT_GT(hits, 50);
}

TEST_F(RayGridTest, MovedColliderIsFoundAtItsNewPlace) {
    GameObject& target = box("target", {0, 1, 30});
    EXPECT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100.0f));
    target.transform().setPosition({40, 1, 30});
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100.0f));
    EXPECT_TRUE(Physics::raycast({40, 1, 0}, {0, 0, 1}, 100.0f));
}

// People walk every frame: their colliders leave the grid for the loose list the first time they
// move, and the grid is not rebuilt for each step. Whatever the mix of moving, resized, removed
// and newly carried colliders, a ray finds what testing every live collider finds.
TEST_F(RayGridTest, MovingResizedRemovedAndCarriedCollidersStayExact) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-40.0f, 40.0f), high(0.0f, 8.0f), unit(-1.0f, 1.0f);
    std::vector<GameObject*> still, movers;
    for (int i = 0; i < 120; ++i) still.push_back(&box("still", {across(rng), high(rng), across(rng)}, Vec3(2.0f)));
    for (int i = 0; i < 30; ++i) movers.push_back(&sphere("mover", {across(rng), high(rng), across(rng)}, 0.8f));
    GameObject& carrier = engine.createObject("carrier");
    carrier.transform().setPosition({0, 3, 0});
    auto& body = carrier.addComponent<Rigidbody>();
    body.setIsKinematic(true);
    steps(1);

    auto check = [&](int round) {
        std::vector<Collider*> live;
        for (auto* list : {&still, &movers})
            for (GameObject* g : *list)
                if (g) live.push_back(g->getComponent<Collider>());
        for (int r = 0; r < 30; ++r) {
            const Vec3 origin(across(rng), 2.0f + high(rng), across(rng));
            Vec3 dir(unit(rng), unit(rng) * 0.2f, unit(rng));
            if (glm::length(dir) < 1e-3f) dir = Vec3(0, 0, 1);
            dir = glm::normalize(dir);
            float bestT = 1e30f;
            for (Collider* c : live) {
                float t;
                Vec3 n;
                if (c && c->worldShape().raycast(origin, dir, 120.0f, t, n) && t < bestT) bestT = t;
            }
            RaycastHit hit;
            const bool got = Physics::raycast(origin, dir, hit, 120.0f);
            ASSERT_EQ(got, bestT < 1e29f) << "round " << round << " ray " << r;
            if (got) {
                EXPECT_NEAR(hit.distance, bestT, 1e-3f) << "round " << round << " ray " << r;
            }
        }
    };
    for (int round = 0; round < 40; ++round) {
        for (GameObject* g : movers)
            if (g) g->transform().setPosition(g->transform().position() + Vec3(unit(rng), 0.0f, unit(rng)));
        if (round % 10 == 3) still[static_cast<size_t>(round)]->getComponent<BoxCollider>()->setSize(Vec3(6.0f));
        if (round == 12) {
            engine.destroy(*movers[0]);
            movers[0] = nullptr;
        }
        if (round == 20) movers[1]->transform().setParent(&carrier.transform(), true);  // now part of a body
        steps(1);
        check(round);
    }
}
