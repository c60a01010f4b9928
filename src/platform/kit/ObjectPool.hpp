#pragma once
// Keeps copies of a few template objects (spent shells, casings, debris) and hands them out
// again instead of building new ones. Each template gets its own ring of `poolSize` copies; a
// copy goes back into the pool `lifetime` seconds after it was spawned, or sooner through
// recycle(). When every copy of a ring is out, the oldest is taken back and reused.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class ObjectPool : public Behaviour {
public:
    std::vector<Ref<GameObject>> poolObjects;  // templates, usually inactive objects of the scene
    int poolSize = 12;                         // copies kept per template
    float lifetime = 4.0f;                     // seconds of game time before a copy is taken back

    static void describe(TypeBuilder<ObjectPool>& t);

    // An active copy of template `index` at the given pose; null (with a debug line) for an index
    // with no template.
    GameObject* spawn(int index, const Vec3& position, const Quat& rotation);
    // Takes a spawned copy back at once. Objects the pool does not own are left alone.
    void recycle(GameObject& object);
    void recycleAll();

    // Copies of template `index` that exist, and how many of them are out.
    int pooledCount(int index) const;
    int activeCount(int index) const;

    void update() override;
    void onDestroy() override;

private:
    struct Slot {
        Ref<GameObject> object;
        float spawnedAt = 0.0f;
        bool out = false;
        uint64_t order = 0;
    };
    std::vector<std::vector<Slot>>& rings();
    void putBack(Slot& slot);
    std::vector<std::vector<Slot>> rings_;
    uint64_t nextOrder_ = 1;
};

}  // namespace platform
