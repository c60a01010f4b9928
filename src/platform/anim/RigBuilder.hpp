#pragma once
// The game's characters share one low-poly rig: a hierarchy of named parts (empty transforms
// that renderers later hang boxes and capsules on). The standard humanoid lives in
// content/anim/humanoid/Rig.json; its clips animate the parts by path ("Hips/Spine/Chest").
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"

namespace platform {

template <class T>
class TypeBuilder;

struct RigPart {
    std::string name;
    std::string parent;         // empty: a child of the rig's root object
    Vec3 position{0.0f};        // joint position relative to the parent joint, metres
    Quat rotation{1, 0, 0, 0};  // rest rotation (Euler degrees in the file)
    std::string shape = "box";  // box, capsule or sphere
    Vec3 size{0.1f};            // extent of the shape, metres
    Vec3 center{0.0f};          // centre of the shape relative to the joint
    static void describe(TypeBuilder<RigPart>& t);
};

struct Rig {
    float height = 1.75f;
    std::vector<RigPart> parts;  // parents before children
    static void describe(TypeBuilder<Rig>& t);
    const RigPart* part(const std::string& name) const;
    // Path of names from the root to a part ("Hips/Spine/Chest"); empty for an unknown part.
    std::string pathOf(const std::string& name) const;
};

class RigBuilder {
public:
    // The standard humanoid, from content/anim/humanoid/Rig.json (cached).
    static std::shared_ptr<Rig> humanoid(std::string& error);
    // Checks names are unique, parents come first and shapes are known; false with a message.
    static bool validate(const Rig& rig, std::string& error);
    // Creates the parts as empty child objects under `root`. Nothing is built from an invalid rig.
    static bool build(GameObject& root, const Rig& rig, std::string& error);
    // The same with the standard humanoid.
    static bool buildHumanoid(GameObject& root, std::string& error);
};

}  // namespace platform
