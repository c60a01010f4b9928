/*
 * Fills the shared registry with the physics component types, then checks by name that each listed
 * type is there with its fields and that one of them can be created from its name alone.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsComponents.hpp"
#include "platform/scene/Registry.hpp"

using namespace platform;

TEST(PhysicsRegistration, EveryTypeIsRegisteredWithItsFields) {
    Registry& r = Registry::instance();
    registerPhysicsComponents(r);
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"Rigidbody", {"mass", "useGravity", "isKinematic", "drag", "angularDrag", "freezeRotation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* info = r.find(c.type);
        // A missing type ends the test here, since the loop below dereferences info; a missing
        // field only fails its own check.
        ASSERT_NE(info, nullptr);
        for (const char* f : c.fields) EXPECT_NE(info->field(f), nullptr) << f;
    }
    auto made = r.create("BoxCollider");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<BoxCollider*>(made.get()), nullptr);
}
