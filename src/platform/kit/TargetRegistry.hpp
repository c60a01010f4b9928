#pragma once
// The kit's register of non-player characters that can fight: each brain adds itself when it
// starts and leaves when it dies or goes away. A brain looking for someone to attack asks for
// the closest character of another side within a distance.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Math.hpp"

namespace platform {

class Transform;

// What the registry needs of a fighting character's brain.
class RegisteredFighter {
public:
    virtual ~RegisteredFighter() = default;
    // The character's side; characters of different sides are hostile to each other.
    virtual int fighterFaction() const = 0;
    // Alive and thinking (a dead or switched-off brain is never chosen).
    virtual bool fighterAlive() const = 0;
    virtual Transform& fighterTransform() const = 0;
    // The registry found `other` for this brain to attack.
    virtual void fighterTargetFound(RegisteredFighter& other) = 0;
};

// One per engine: TargetRegistry::instance() while an engine runs.
class TargetRegistry : public System {
public:
    explicit TargetRegistry(Engine&) {}

    static TargetRegistry* instance();

    // Adding twice keeps one entry.
    void add(Behaviour& brain);
    void remove(const Behaviour& brain);
    bool contains(const Behaviour& brain) const;
    size_t count() const;

    // The living fighter of another side than `faction` nearest `position`, no farther than
    // `range`, other than `self`; handed to `asker` when found. Returns it, or null.
    RegisteredFighter* closestHostile(const Behaviour& self, RegisteredFighter& asker, const Vec3& position,
                                      float range, int faction);

private:
    void prune();
    std::vector<Ref<Behaviour>> brains_;
};

}  // namespace platform
