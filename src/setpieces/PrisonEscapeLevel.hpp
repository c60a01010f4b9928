#pragma once
// A prison yard that keeps releasing escaping prisoners: every `birthTimeInterval` seconds a copy
// of the next prisoner template (in list order, wrapping) joins the level's characters and starts
// its script, until the level ends.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class LevelScript;

class PrisonEscapeLevel : public platform::Behaviour {
public:
    // The level whose characters the prisoners join; the level the component sits in when unset.
    platform::Ref<LevelScript> gpManager;
    int birthTimeInterval = 5;
    int index = 0;
    std::vector<platform::Ref<platform::GameObject>> prisonersArr;

    // Bound to the mission start.
    void GamePlayManager_OnStartGamePlay();
    void stopPrisonerGeneration();

    // Prisoners released so far (tests and the bot read it).
    const std::vector<platform::Ref<platform::GameObject>>& released() const { return released_; }

    static void describe(platform::TypeBuilder<PrisonEscapeLevel>& t);

private:
    platform::Routine generate();
    // Creates the prisoner of `index` and advances it; false when there is nothing to create.
    bool releaseNext();
    LevelScript* level() const;

    platform::RoutineHandle generator_;
    std::vector<platform::Ref<platform::GameObject>> released_;
};
