/*
 * Copies live objects and builds prefabs through instantiate, in scenes loaded from JSON text or
 * made by hand, and checks the result. References that point inside the copied tree must lead to
 * the copy's own parts, and those that point outside must stay as they were. Test components write
 * a line to a shared journal when they wake, so the tests can tell what woke, in what order and
 * with which references already set. A prefab that cannot be built gives null and a log message.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
using namespace scenetest;

namespace {

struct InstantiateTest : ::testing::Test {
    ContentDir content;
    Engine engine;
    void SetUp() override {
        registerTestComponents();
        journal().clear();
    }
};

}  // namespace

TEST_F(InstantiateTest, CloneRemapsReferencesInsideTheTreeAndKeepsThoseOutside) {
    content.write("scenes/Barracks.json", R"({"objects": [
        {"name": "Outside", "components": [{"type": "Probe"}]},
        {"name": "Soldier", "position": [5, 0, 0], "components": [
            {"type": "Probe", "speed": 3, "label": "s", "target": "Soldier/Rifle", "peer": "Outside",
             "route": ["Soldier/Rifle", "Outside", "Soldier"]},
            {"type": "Trigger", "onFire": [{"target": "Soldier/Rifle#Counter", "method": "Add", "argument": 2},
                                           {"target": "Outside#Probe", "method": "Nothing"}]}],
         "children": [{"name": "Rifle", "active": false,
                       "components": [{"type": "Counter", "enabled": false}, {"type": "Probe", "peer": "Soldier#Probe"}]}]}
    ]})");
    // The second binding names a method Probe does not have: the load must reject it.
    SceneLoadResult bad = SceneLoader(engine).load("scenes/Barracks");
    ASSERT_FALSE(bad.ok);
    content.write("scenes/Barracks.json", R"({"objects": [
        {"name": "Outside", "components": [{"type": "Probe"}, {"type": "Counter"}]},
        {"name": "Soldier", "position": [5, 0, 0], "components": [
            {"type": "Probe", "speed": 3, "label": "s", "target": "Soldier/Rifle", "peer": "Outside",
             "route": ["Soldier/Rifle", "Outside", "Soldier"]},
            {"type": "Trigger", "onFire": [{"target": "Soldier/Rifle#Counter", "method": "Add", "argument": 2},
                                           {"target": "Outside#Counter", "method": "Add", "argument": 10}]}],
         "children": [{"name": "Rifle", "active": false,
                       "components": [{"type": "Counter", "enabled": false}, {"type": "Probe", "peer": "Soldier#Probe"}]}]}
    ]})");
    SceneLoadResult r = SceneLoader(engine).load("scenes/Barracks");
    ASSERT_TRUE(r.ok) << r.error;
    GameObject& soldier = *engine.find("Soldier");
    GameObject& outside = *engine.find("Outside");
    // Loading woke the originals and filled the journal; it is emptied so that the comparison
    // below sees just the copy's entries.
    journal().clear();

    GameObject* copy = instantiate(soldier, Vec3(0, 0, 9), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Soldier(Clone)");
    EXPECT_NEAR(copy->transform().position().z, 9.0f, 1e-5f);
    // The list is compared whole, so a stray wake of the inactive Rifle's Probe would show as a
    // further entry. The awake line already names Outside and Rifle, which proves the references
    // were set before the copy woke.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"Soldier(Clone).awake peer=Outside target=Rifle", "Soldier(Clone).onEnable"}))
        << "the copy wakes before instantiate returns; the inactive child does not";

    Transform* rifle = copy->transform().find("Rifle");
    ASSERT_NE(rifle, nullptr);
    EXPECT_FALSE(rifle->gameObject().activeSelf());
    EXPECT_FALSE(rifle->gameObject().getComponent<Counter>()->enabled());

    auto* probe = copy->getComponent<Probe>();
    EXPECT_EQ(probe->speed, 3.0f);
    EXPECT_EQ(probe->label, "s");
    EXPECT_EQ(probe->target.get(), &rifle->gameObject()) << "inside the tree: the copy";
    EXPECT_EQ(probe->peer.get(), outside.getComponent<Probe>()) << "outside the tree: unchanged";
    ASSERT_EQ(probe->route.size(), 3u);
    EXPECT_EQ(probe->route[0].get(), &rifle->gameObject());
    EXPECT_EQ(probe->route[1].get(), &outside);
    EXPECT_EQ(probe->route[2].get(), copy);
    EXPECT_EQ(rifle->gameObject().getComponent<Probe>()->peer.get(), probe);

    // One call runs both bindings: the first adds 2 to the copied Rifle's Counter, the second adds
    // 10 to the Counter on Outside. The copied Rifle is inactive and its Counter disabled, and the
    // call still reaches it.
    copy->getComponent<Trigger>()->onFire.invoke();
    EXPECT_EQ(rifle->gameObject().getComponent<Counter>()->total, 2) << "event bound to the copy's own child";
    EXPECT_EQ(engine.find("Soldier/Rifle"), nullptr) << "(inactive: not found by path)";
    EXPECT_EQ(soldier.transform().child(0)->gameObject().getComponent<Counter>()->total, 0) << "original untouched";
    EXPECT_EQ(outside.getComponent<Counter>()->total, 10);

    // The original is unchanged by the copy.
    EXPECT_EQ(soldier.getComponent<Probe>()->target.get(), &soldier.transform().child(0)->gameObject());
}

TEST_F(InstantiateTest, CloneOfAComponentReturnsTheCopysComponentAndCannotNestInItself) {
    GameObject& a = engine.createObject("A");
    a.addComponent<Counter>();
    // The first Counter is left untouched and the second gets 7, so a copy that looked up its
    // component by type alone would return the first one and fail the check on total.
    Counter& second = a.addComponent<Counter>();
    second.total = 7;
    Counter* c = instantiate(second);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, &second);
    EXPECT_EQ(c->total, 7) << "the second Counter maps to the copy's second Counter";
    EXPECT_EQ(&c->gameObject(), engine.roots().back());

    LogCapture log;
    // Putting the copy under its own source is turned down, but the copy is still made, as a root
    // object with no parent, and the refusal goes to the log.
    GameObject* inside = instantiate(a, &a.transform());
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->transform().parent(), nullptr) << "refused as a child of its own original";
    EXPECT_TRUE(log.contains("cannot go under the original"));
}

TEST_F(InstantiateTest, PrefabAssetFieldInstantiatesUnderAParentAtAPose) {
    // ./Lid is looked up from the crate itself and Depot#Probe in the scene around it, so the
    // first stays within each copy while the second reaches out of the prefab.
    content.write("prefabs/Crate.json", R"({"objects": [{"name": "Crate", "scale": [2, 2, 2],
        "components": [{"type": "Probe", "target": "./Lid", "peer": "Depot#Probe"}], "children": [{"name": "Lid"}]}]})");
    content.write("scenes/Depot.json", R"({"objects": [
        {"name": "Depot", "components": [{"type": "Spawner", "prefab": "prefabs/Crate"}, {"type": "Probe"}]},
        {"name": "Shelf", "position": [10, 0, 0]}
    ]})");
    SceneLoadResult r = SceneLoader(engine).load("scenes/Depot");
    ASSERT_TRUE(r.ok) << r.error;
    auto* spawner = engine.find("Depot")->getComponent<Spawner>();
    ASSERT_TRUE(spawner->prefab);
    Transform& shelf = engine.find("Shelf")->transform();
    journal().clear();

    // Shelf stands at x = 10, so the world position (10, 1, 0) becomes local (0, 1, 0) under it.
    // The 90 degree turn about y points forward along +x. The pose arguments leave scale alone, so
    // the prefab's 2 remains.
    GameObject* a = instantiate(spawner->prefab, Vec3(10, 1, 0), math::euler(0, 90, 0), &shelf);
    GameObject* b = instantiate(*spawner->prefab);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Crate(Clone)");
    EXPECT_EQ(a->transform().parent(), &shelf);
    EXPECT_NEAR(a->transform().localPosition().y, 1.0f, 1e-5f) << "the pose is in world space";
    EXPECT_NEAR(a->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(a->transform().localScale().x, 2.0f, 1e-5f);
    auto* pa = a->getComponent<Probe>();
    EXPECT_EQ(pa->target.get(), &a->transform().find("Lid")->gameObject());
    EXPECT_EQ(pa->peer.get(), engine.find("Depot")->getComponent<Probe>()) << "a scene path from a prefab";
    EXPECT_EQ(b->getComponent<Probe>()->target.get(), &b->transform().find("Lid")->gameObject());
    EXPECT_EQ(journal().front(), "Crate(Clone).awake peer=Depot target=Lid");
}

TEST_F(InstantiateTest, BrokenPrefabReturnsNullAndLogsTheMessage) {
    content.write("prefabs/Broken.json", R"({"name": "B", "components": [{"type": "Probe", "target": "./Nope"}]})");
    std::string error;
    auto prefab = Resources::load<Prefab>("prefabs/Broken", error);
    ASSERT_TRUE(prefab) << error << " (a prefab parses; its content is checked when built)";
    LogCapture log;
    EXPECT_EQ(instantiate(*prefab), nullptr);
    EXPECT_TRUE(log.contains("content/prefabs/Broken.json: components[0].target: unresolved reference \"./Nope\""));
    // Counts objects rather than roots, so a half-built prefab left anywhere in the engine would
    // be noticed.
    EXPECT_EQ(engine.objectCount(), 0u);
    // An empty pointer takes the overload for shared prefabs and gives null instead of being
    // dereferenced.
    EXPECT_EQ(instantiate(std::shared_ptr<Prefab>()), nullptr);
}
