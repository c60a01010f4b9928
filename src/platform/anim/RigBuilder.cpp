/*
 * Loads, checks and instantiates character rigs. validate() insists that parents are listed before
 * their children, which lets build() create the hierarchy in a single pass, and both humanoid()
 * and build() go through it. Errors come back as a message in the caller's string, naming the part
 * by its index where one is at fault.
 */
#include "platform/anim/RigBuilder.hpp"

#include <set>

#include "platform/core/Engine.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void RigPart::describe(TypeBuilder<RigPart>& t) {
    t.LS_FIELD(name).LS_FIELD(parent).LS_FIELD(position).LS_FIELD(rotation).LS_FIELD(shape).LS_FIELD(size).LS_FIELD(
        center);
}

void Rig::describe(TypeBuilder<Rig>& t) { t.LS_FIELD(height).LS_FIELD(parts); }

// Returns a pointer into parts, so it is valid only while that vector is left unchanged.
const RigPart* Rig::part(const std::string& name) const {
    for (const RigPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// Climbs from the part to the root and puts each parent in front: "Chest", then "Spine/Chest",
// then "Hips/Spine/Chest".
std::string Rig::pathOf(const std::string& name) const {
    std::string path;
    const RigPart* p = part(name);
    // Bounded walk: a broken file could make a cycle.
    for (size_t guard = 0; p && guard <= parts.size(); ++guard) {
        path = path.empty() ? p->name : p->name + "/" + path;
        if (p->parent.empty()) return path;
        p = part(p->parent);
    }
    // Reached for an unknown part, a parent that is not in the list, or a cycle that used up the
    // guard.
    return "";
}

std::shared_ptr<Rig> RigBuilder::humanoid(std::string& error) {
    auto rig = Resources::load<Rig>("anim/humanoid/Rig", error);
    if (rig && !validate(*rig, error)) return nullptr;
    return rig;
}

// Stops at the first problem, so error describes one part at a time.
bool RigBuilder::validate(const Rig& rig, std::string& error) {
    std::set<std::string> seen;
    for (size_t i = 0; i < rig.parts.size(); ++i) {
        const RigPart& p = rig.parts[i];
        const std::string at = "parts[" + std::to_string(i) + "]";
        if (p.name.empty() || p.name.find('/') != std::string::npos) {
            error = at + ": a part needs a name without '/'";
            return false;
        }
        if (!seen.insert(p.name).second) {
            error = at + ": part '" + p.name + "' is named twice";
            return false;
        }
        // The part's own name is already in seen here, so a part that is its own parent needs the
        // separate comparison.
        if (!p.parent.empty() && (!seen.count(p.parent) || p.parent == p.name)) {
            error = at + ": parent '" + p.parent + "' of '" + p.name + "' must be listed before it";
            return false;
        }
        if (p.shape != "box" && p.shape != "capsule" && p.shape != "sphere") {
            error = at + ": unknown shape '" + p.shape + "' (box, capsule, sphere)";
            return false;
        }
    }
    return true;
}

bool RigBuilder::build(GameObject& root, const Rig& rig, std::string& error) {
    // Checked before any object is created, so a rejected rig leaves root as it was.
    if (!validate(rig, error)) return false;
    Engine* engine = root.engine();
    if (!engine) {
        error = "object '" + root.name() + "' belongs to no engine";
        return false;
    }
    std::vector<std::pair<std::string, Transform*>> made;
    // Searches only the parts made by this call, so a child of the same name that root already had
    // is not taken for a parent. validate() has ensured that a named parent is found.
    auto lookup = [&](const std::string& name) -> Transform* {
        for (auto& [n, t] : made)
            if (n == name) return t;
        return nullptr;
    };
    for (const RigPart& p : rig.parts) {
        Transform* parent = p.parent.empty() ? &root.transform() : lookup(p.parent);
        GameObject& go = engine->createObject(p.name, parent);
        // Parts take the root's layer as it is now; a later change to root is not passed on here.
        go.setLayer(root.layer());
        go.transform().setLocalPosition(p.position);
        go.transform().setLocalRotation(p.rotation);
        made.emplace_back(p.name, &go.transform());
    }
    return true;
}

bool RigBuilder::buildHumanoid(GameObject& root, std::string& error) {
    auto rig = humanoid(error);
    return rig && build(root, *rig, error);
}

}  // namespace platform
