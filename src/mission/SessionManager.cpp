/*
 * Keeps the static run state and turns the stored chapter and level selection into the global
 * level number that the per-level tables are indexed by. Initialise takes the equipped weapon
 * once; SetLevelFromStoredSelection checks the selection against the level catalogue and may write
 * a corrected one back. A separate pair of methods remembers a refused selection and compares it
 * with what is stored now.
 */
#include "mission/SessionManager.hpp"

#include "economy/Constants.hpp"
#include "mission/LevelData.hpp"
#include "platform/core/Log.hpp"
#include "platform/settings/StoredSettings.hpp"

using SingleSceneTemplate::Constants;

void SessionManager::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    currentSelectedGunIndex = platform::StoredSettings::getInt(Constants::KEY_EQUIPED_WEAPON, 0) + 1;
}

void SessionManager::SetLevelFromStoredSelection() {
    int c = Sniper::Constants::GetCurrentChapter();
    int l = Sniper::Constants::GetCurrentLevelSelected();
    if (LevelData* data = LevelData::Instance()) {
        // clampSelection changes c and l in place, so the wanted pair is copied first for the log
        // line.
        const int wantC = c, wantL = l;
        if (data->clampSelection(c, l)) {
            // Content changed under a stored selection: start the nearest level there is, and
            // store it so the result screens agree with what was played.
            platform::Log::warning("Stored level selection chapter " + std::to_string(wantC) + ", level " +
                                   std::to_string(wantL) + " is not in the catalogue; starting chapter " +
                                   std::to_string(c) + ", level " + std::to_string(l));
            Sniper::Constants::SetCurrentChapter(c);
            Sniper::Constants::SetCurrentLevelSelected(l);
        }
    }
    currentChapter = c;
    currentLevelNumber = LevelData::GlobalLevelNumber(c, l);
    if (LevelData* data = LevelData::Instance()) {
        // The stored chapter sizes are rewritten by the main menu; if they are stale, the
        // catalogue's own numbering keeps the per-level tables in range.
        if (data->levelCount() > 0 && !data->levelAtGlobal(currentLevelNumber)) {
            // A negative result means the catalogue has no number for the pair either; the one
            // computed from the stored sizes is then kept.
            const int fixed = data->globalNumberOf(c, l);
            if (fixed >= 0) {
                platform::Log::warning("Stored chapter sizes give level number " + std::to_string(currentLevelNumber) +
                                       ", outside the catalogue; using " + std::to_string(fixed));
                currentLevelNumber = fixed;
            }
        }
    }
}

void SessionManager::RefuseStoredSelection() {
    refusedChapter_ = Sniper::Constants::GetCurrentChapter();
    refusedLevel_ = Sniper::Constants::GetCurrentLevelSelected();
}

bool SessionManager::StoredSelectionRefused() {
    // A refused chapter of -1 means nothing was refused. The pair is compared with the store on
    // each call, so selecting another level lifts the refusal without a reset, and selecting the
    // same one again brings it back.
    return refusedChapter_ >= 0 && refusedChapter_ == Sniper::Constants::GetCurrentChapter() &&
           refusedLevel_ == Sniper::Constants::GetCurrentLevelSelected();
}

void SessionManager::ResetForTests() {
    Sniper::Constants::ReleaseSelectionForThisRun();
    refusedChapter_ = -1;
    refusedLevel_ = -1;
    currentChapter = 0;
    currentLevelNumber = 0;
    currentSelectedGunIndex = 1;
    EquippedWeaponID = 0;
    totalLevels = 15;
    loadingSceneIndex = SceneNameEnum::MM;
    screenNo = 0;
    LEVEL_END = false;
    isSlowMotion = false;
    initialised_ = false;
}
