// The mission controller's pause screen and leaving a mission from it.
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayManager_Shared.hpp"

// --- Pause -----------------------------------------------------------------------------------

void GamePlayManager::GamePlayUIManager_OnPauseBtnEvent() {
    // While the death check runs only the revive dialog answers: a resume from the pause screen
    // would restore the time scale under the death view.
    if (PreDeathCheckInProgress || refused_) return;
    // Read before anything is shown; without level data the pause screen gets an empty objective.
    const LevelData* data = LevelData::Instance();
    const std::string objective = data ? data->CurrentLevel().objective : "";
    SoundManager::PlayFX(FX::ButtonClick);
    // Game time stands still from here until the resume branch sets the scale back to 1.
    Time::setTimeScale(0.0f);
    // Target levels pause behind the dossier with the HUD and minimap hidden; the others show the
    // pause background instead.
    if (isTargetLevel()) {
        showHud(false);
        if (GameObject* dossier = targetDossier()) dossier->setActive(true);
        Analytics::designEvent("User_Paused_" + missionNumber());
        setActive(MiniMap_obj, false);
    } else {
        if (auto* bg = Pause_bg.get())
            if (auto* image = bg->getComponent<Image>()) {
                bg->setActive(true);
                image->setEnabled(true);
            }
        Analytics::designEvent("Game_Paused_" + missionNumber());
    }
    SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
    if (auto* pause = pauseScript.get()) {
        if (auto* t = pause->gpText.get()) TextWrap::set(*t, objective);
        pause->gameObject().setActive(true);
    }
}

void GamePlayManager::PauseScrene_onPausebuttonclick(GameObject* button) {
    SoundManager::PlayFX(FX::ButtonClick);
    if (tagged(button, Tags::TAG_BTN_PAUSE_RESUME)) {
        if (isTargetLevel()) {
            if (GameObject* dossier = targetDossier())
                if (auto* anim = dossier->getComponent<Animator>()) anim->setTrigger("ObjectiveOKPressed");
            setObjectiveScreen(false);
            // The HUD and minimap return from this routine once the dossier has had time to close,
            // whereas the other branch shows the HUD at once.
            startRoutine(closeDossierOnResume());
            Time::setTimeScale(1.0f);
            setActive(pauseScript, false);
        } else {
            Time::setTimeScale(1.0f);
            setActive(pauseScript, false);
            showHud(true);
        }
        if (auto* bg = Pause_bg.get())
            if (auto* image = bg->getComponent<Image>()) image->setEnabled(false);
        Analytics::designEvent("Level_" + missionNumber() + "_Resume");
        SoundManager::SetMusic(Music::GamePlay, MusicState::UnPause);
    } else if (tagged(button, Tags::TAG_BTN_PAUSE_HOME)) {
        // Home and restart share this gate with the result screen's buttons, so a second press in
        // a later frame cannot leave the mission twice.
        if (!takeResultAction()) return;
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Scene::MM;
        loadLoadingScene(false);
        Analytics::designEvent("Level_" + missionNumber() + "_Menu");
        // Kills go to the player's total only if the mission was still running when it was left.
        leaveMission(!isLevelEnd);
        SoundManager::SetMusic(Music::GamePlay, MusicState::Stop);
    } else if (tagged(button, Tags::TAG_BTN_PAUSE_RESTART)) {
        if (!takeResultAction()) return;
        SessionManager::LEVEL_END = false;
        SessionManager::loadingSceneIndex = Scene::GamePlayScene;
        loadLoadingScene(false);
        // Restarting banks the kills made so far, just as going home does. The level number is
        // untouched, so the same mission loads again.
        leaveMission(!isLevelEnd);
        Analytics::designEvent("Level_" + missionNumber() + "_Pause_Restart");
        SoundManager::SetMusic(Music::GamePlay, MusicState::Stop);
    }
}

Routine GamePlayManager::closeDossierOnResume() {
    // Waits in real time, so the length of the wait does not depend on the game's time scale.
    co_await realSeconds(kDossierCloseSeconds);
    showHud(true);
    setActive(MiniMap_obj, true);
    if (GameObject* dossier = targetDossier()) dossier->setActive(false);
}

// Adds the level's kills to the stored total; nothing is added without both a header and a level.
void GamePlayManager::leaveMission(bool addKills) {
    if (!addKills) return;
    HeaderFooter* header = headerFooterScript.get();
    // The static instance stands in when this controller has no header linked.
    if (!header) header = HeaderFooter::Instance.get();
    LevelScript* level = currentLevelScript.get();
    // The setter stores and displays the sum. A total of 120 and 5 kills gives 125, and a sum
    // beyond the int range stops at its limit instead of wrapping.
    if (header && level) header->TotalKills(util::saturatingAdd(header->TotalKills(), level->killCount));
}
