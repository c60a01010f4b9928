#pragma once
// The run state: values that live as long as the process and survive every scene load. Nothing
// here is saved; stored settings hold what must survive a restart.
#include "mission/SingleSceneTemplateConstants.hpp"

class SessionManager {
public:
    using SceneNameEnum = SingleSceneTemplate::Constants::SceneNameEnum;

    static inline int currentChapter = 0;
    static inline int currentLevelNumber = 0;  // global level number of the current mission
    // 1-based weapon carried into the mission. Starts as the template's stored equipped weapon
    // ("equiepdWeapon") + 1 once Initialise() has run; 1 before.
    static inline int currentSelectedGunIndex = 1;
    static inline int EquippedWeaponID = 0;
    static inline int totalLevels = 15;
    static inline SceneNameEnum loadingSceneIndex = SceneNameEnum::MM;
    static inline int screenNo = 0;  // template router: 0 main menu, 1 level selection, 2 store
    static inline bool LEVEL_END = false;
    static inline bool isSlowMotion = false;

    // Takes the values that come from the stored settings. Runs once per process: the first call
    // after the store is opened; later calls do nothing. The application calls it at start-up.
    static void Initialise();
    static bool initialised() { return initialised_; }

    // Mission start: currentChapter = stored chapter, currentLevelNumber = stored level card +
    // the stored sizes of the chapters before it. A stored selection that the catalogue no longer
    // holds is moved to the nearest level that exists first (one log line).
    static void SetLevelFromStoredSelection();

    // The gameplay scene found no level object for the stored selection and played nothing:
    // remember the selection, so that nothing sends the player straight back to it.
    static void RefuseStoredSelection();
    // The stored selection is one the gameplay scene has refused in this run.
    static bool StoredSelectionRefused();

    // Back to the values of a fresh process (tests).
    static void ResetForTests();

private:
    static inline bool initialised_ = false;
    static inline int refusedChapter_ = -1;
    static inline int refusedLevel_ = -1;
};
