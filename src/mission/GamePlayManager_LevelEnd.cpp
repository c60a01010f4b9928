// The mission controller's level end: the result screens and their buttons.
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayManager_Shared.hpp"

// --- Level end -------------------------------------------------------------------------------

void GamePlayManager::startLevelEnd(float delay, bool isLevelComplete) {
    startRoutine(LevelEndCR(delay, isLevelComplete));
}

Routine GamePlayManager::LevelEndCR(float delay, bool isLevelComplete) {
    if (InLevCRonce) co_return;
    showHud(false);
    InLevCRonce = true;
    co_await seconds(delay);
    if (SessionManager::LEVEL_END) co_return;
    SessionManager::LEVEL_END = true;
    SoundManager::SetMusic(Music::GamePlay, MusicState::Stop);
    SoundManager::StopFX(FX::Alert);
    SessionManager::isSlowMotion = false;

    if (isLevelComplete) {
        if (auto* screen = levelCompleteScript.get()) {
            screen->gameObject().setActive(true);
            screen->showLevelComplete();
        }
        static const char* const kChapterKeys[] = {"Chapter2Unlocked", "Chapter3Unlocked", "Chapter4Unlocked",
                                                   "Chapter5Unlocked"};
        for (int i = 0; i < 4; ++i) {
            const bool lastOfChapter =
                SessionManager::currentLevelNumber + 1 == PreviousLevel(i) + Constants::GetLevelsInChapter(i);
            if (lastOfChapter && StoredSettings::getInt(kChapterKeys[i], 0) == 0)
                StoredSettings::setInt(kChapterKeys[i], 1);
        }
        // The next level opens with the win, not with the next button: a player who goes home
        // from the last level of a chapter finds the next chapter open.
        const int next = SessionManager::currentLevelNumber + 1;
        if (StoredSettings::getInt(Tags::levelsUnlocked, 0) < next) StoredSettings::setInt(Tags::levelsUnlocked, next);
        Analytics::designEvent("User_Completed_" + missionNumber());
    } else if (auto* screen = levelFailScript.get()) {
        screen->gameObject().setActive(true);
        screen->showLevelFail();
    }

    co_await seconds(kHideLevelSeconds);
    if (auto* level = currentLevelScript.get()) level->gameObject().setActive(false);
}

bool GamePlayManager::takeResultAction() {
    // Every handler of the press that leaves the mission runs; a second press (a double tap while
    // the loading scene comes up) would leave it again, one level further on.
    const int64_t frame = Time::frameCount();
    if (resultActionFrame_ < 0) resultActionFrame_ = frame;
    if (resultActionFrame_ == frame) return true;
    Log::debug("result action ignored: the mission is being left already");
    return false;
}

void GamePlayManager::LevelCompleteFail_OnLevelEndBtnEvent(GameObject* button) {
    if (!takeResultAction()) return;
    SoundManager::PlayFX(FX::ButtonClick);
    if (tagged(button, Tags::TAG_BTN_LVLEND_RETRY)) {
        SessionManager::loadingSceneIndex = Scene::GamePlayScene;
        Analytics::designEvent("Level_" + missionNumber() + "_RETRY");
        SessionManager::LEVEL_END = false;
    } else if (tagged(button, Tags::TAG_BTN_LVLEND_HOME)) {
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Scene::MM;
        Analytics::designEvent("Level_" + missionNumber() + "_MENU");
    } else if (tagged(button, Tags::TAG_BTN_LVLEND_NEXT)) {
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 1;
        SessionManager::currentLevelNumber += 1;
        const int next = SessionManager::currentLevelNumber;
        if (StoredSettings::getInt(Tags::levelsUnlocked, 0) < next) StoredSettings::setInt(Tags::levelsUnlocked, next);
        Analytics::designEvent("Level_" + std::to_string(next) + "_NEXT");
    }
    loadLoadingScene(true);
}
