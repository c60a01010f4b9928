#pragma once
// What the bot looks for in the current level (people, enemies, drones, tyres, loads, barrels,
// cars, panes), gathered once and kept while the level's objects stay the same. Walking the whole
// level for each of them on every frame cost the bot more than the game itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/Bot.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "mission/LevelScript.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "projectiles/DropHeavyObject.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "setpieces/BurstTire.hpp"
#include "setpieces/Drone.hpp"
#include "setpieces/SimpleVehicle.hpp"

namespace longshot {

struct LevelBot::Scan {
    template <class T>
    using Refs = std::vector<platform::Ref<T>>;

    platform::Ref<LevelScript> level;
    size_t objects = 0;       // the engine's object count when gathered
    int64_t gatheredAt = -1;  // frame
    Refs<CharacterBehaviour> people;
    Refs<AI> enemies;
    Refs<Drone> drones;
    Refs<BurstTire> tyres;
    Refs<DropHeavyObject> loads;
    Refs<ExplosiveObject> explosives;
    Refs<SimpleVehicle> cars;
    Refs<platform::BreakableProp> panes;

    // Those still there whose object is active in the scene now, in scene order (as a walk of the
    // level's active objects would find them).
    template <class T>
    static std::vector<T*> live(const Refs<T>& refs) {
        std::vector<T*> out;
        for (const platform::Ref<T>& r : refs)
            if (T* c = r.get();
                c && !c->destroyQueued() && !c->gameObject().destroyQueued() && c->gameObject().activeInHierarchy())
                out.push_back(c);
        return out;
    }
};

}  // namespace longshot
