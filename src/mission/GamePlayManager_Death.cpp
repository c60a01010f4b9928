// The mission controller's player death, revive and video rewards.
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayManager_Shared.hpp"

// --- Death, revive and video rewards -----------------------------------------------------------

GameObject* GamePlayManager::scopeOverlay() const {
    if (GameObject* g = zoomScopeImage.get()) return g;
    if (auto* arsenal = playerWeapons.get())
        if (GameObject* w = arsenal->currentWeapon())
            if (auto* ext = w->getComponent<WeaponBehaviourExtention>()) return ext->zoomScopeImage.get();
    return nullptr;
}

GameObject* GamePlayManager::deathViewWeapon() const {
    const int g = SessionManager::currentSelectedGunIndex - 1;
    if (g < 0 || g >= static_cast<int>(Weapons.size())) return nullptr;
    return Weapons[static_cast<size_t>(g)].get();
}

void GamePlayManager::FPSPlayer_OnUpdateHealth(float hitPoints) {
    PlayerVitals* vitals = fpsPlayerScript.get();
    const float fraction = vitals ? vitals->healthFraction() : std::clamp(hitPoints, 0.0f, 1.0f);
    GamePlayUIManager* hud = gamePlayUIManager.get();
    if (hud) hud->UpdateHealthFiller(fraction);
    if (hitPoints > 0.0f) {
        if (hud) {
            setActive(hud->bloodImage, false);
            setActive(hud->mirrorImage, false);
        }
        return;
    }
    if (hud) {
        setActive(hud->bloodImage, true);
        setActive(hud->mirrorImage, true);
    }
    // Alive at a sliver until the death check decides. The kit reports the fatal hit here before
    // anything else, so the check starts here too (a later about-to-die call is then ignored).
    if (vitals) vitals->hitPoints = kPlayerSliverHitPoints;
    OnPlayerDeath_PreCheck();
}

void GamePlayManager::AboutToDie(float) { OnPlayerDeath_PreCheck(); }

void GamePlayManager::OnPlayerDeath_Sniper() {
    if (isLevelEnd || PreDeathCheckInProgress) return;
    sniperDeath = true;
    OnPlayerDeath_PreCheck();
}

void GamePlayManager::OnPlayerDeath_PreCheck() {
    // One death at a time; and once the outcome is decided a death changes nothing.
    if (PreDeathCheckInProgress || isLevelEnd) return;
    PreDeathCheckInProgress = true;
    startRoutine(PreDeathCheck());
    Time::setTimeScale(0.0f);
}

Routine GamePlayManager::PreDeathCheck() {
    showHud(false);
    setPlayerControls(false);
    if (GamePlayUIManager* hud = gamePlayUIManager.get()) {
        setActive(hud->mirrorImage, true);
        setActive(hud->bloodImage, true);
    }
    if (SoundManager* sm = SoundManager::Instance.get())
        if (AudioSource* glass = sm->glassBreak.get()) glass->play();
    GameObject* scope = scopeOverlay();
    zoomedBeforeDying = scope && scope->activeSelf();
    if (scope) scope->setActive(false);
    setActive(DeathCam, true);
    if (GameObject* w = deathViewWeapon()) w->setActive(true);
    co_await realSeconds(kReviveDialogDelay);
    // Declined or revived in the meantime (a scripted call): nothing left to offer.
    if (PreDeathCheckInProgress) setActive(reviveDialog, true);
}

void GamePlayManager::OnClick_ShowVideoToRevive() { ReviveButtonClick(); }

void GamePlayManager::ReviveButtonClick() {
    SoundManager::PlayFX(FX::ButtonClick);
    isRevive = true;
    pendingReward_ = PendingReward::Revive;
    VornAdSdkHelper::ShowRewardedVideo();
}

void GamePlayManager::RewardButtonClick() {
    SoundManager::PlayFX(FX::ButtonClick);
    isRevive = false;
    pendingReward_ = PendingReward::DoubleReward;
    VornAdSdkHelper::ShowRewardedVideo();
}

void GamePlayManager::WatchVideoCall() {
    // Only the reward asked for, once: a video started elsewhere (the skip-level offer) or a
    // choice left over from a video that was closed pays nothing here.
    const PendingReward asked = pendingReward_;
    pendingReward_ = PendingReward::None;
    switch (asked) {
        case PendingReward::Revive:
            if (isRevive && PreDeathCheckInProgress)
                ReviveCallBack();
            else
                Log::debug("revive video completed with no death to revive from");
            break;
        case PendingReward::DoubleReward:
            if (!isRevive) RewardDouble();
            break;
        case PendingReward::None:
            Log::debug("rewarded video completed; no mission reward was asked for");
            break;
    }
}

void GamePlayManager::ReviveCallBack() {
    Analytics::designEvent("Level_Fail_" + missionNumber() + "_Revive");
    setActive(reviveDialog, false);
    Time::setTimeScale(1.0f);
    PreDeathCheckInProgress = false;
    sniperDeath = false;
    setActive(levelFailScript, false);

    if (PlayerVitals* vitals = fpsPlayerScript.get()) {
        // RestoreHealth also lifts the kit's dead mark, so the next fatal hit is reported again.
        vitals->RestoreHealth();
        vitals->ApplyDamage(0.0f);
        FPSPlayer_OnUpdateHealth(vitals->hitPoints);
    }
    if (GamePlayUIManager* hud = gamePlayUIManager.get()) {
        setActive(hud->bloodImage, false);
        setActive(hud->mirrorImage, false);
    }
    setActive(DeathCam, false);
    if (GameObject* w = deathViewWeapon()) w->setActive(false);
    if (zoomedBeforeDying)
        if (GameObject* scope = scopeOverlay()) scope->setActive(true);
    setPlayerControls(true);
    if (!InLevCRonce) showHud(true);
    startRoutine(resumeSnipersLater());
}

void GamePlayManager::setPlayerControls(bool on) {
    InputControl* controls = inputControls();
    if (!controls) return;
    if (!on) {
        // What was held at the fatal hit must not stay held under the death view.
        controls->fireHold = false;
        controls->fireHoldUI = false;
        controls->reloadPress = false;
        controls->zoomHold = false;
        controls->lookX = controls->lookY = 0.0f;
    }
    controls->setEnabled(on);
}

Routine GamePlayManager::resumeSnipersLater() {
    co_await seconds(kSnipersResumeDelay);
    ResumeSnipers();
}

void GamePlayManager::ResumeSnipers() { LaserScopeCSharp::suspended = false; }

void GamePlayManager::OnClick_CloseReviveDialog() {
    SoundManager::PlayFX(FX::ButtonClick);
    setActive(reviveDialog, false);
    Time::setTimeScale(0.0f);
    setFailHint(sniperDeath ? LevelFailHintEnum::SNIPER_DEATH : LevelFailHintEnum::PLAYER_DEATH);
    Analytics::designEvent("User_Failed_" + missionNumber());
    Device::vibrate();
    PreDeathCheckInProgress = false;
    pendingReward_ = PendingReward::None;
    // The outcome is decided: later events of the frozen scene change nothing.
    isLevelEnd = true;
    if (!isLastBulletFired) startLevelEnd(0.1f, false);
    if (LevelCompleteFail* screen = levelFailScript.get()) {
        screen->gameObject().setActive(true);
        screen->showLevelFail();
    }
}

void GamePlayManager::CloseCanvasRevive() { OnPlayerDeath_AK(); }

void GamePlayManager::OnPlayerDeath_AK() {
    if (isLevelEnd) return;
    playerDeathAk = true;
    setFailHint(LevelFailHintEnum::PLAYER_DEATH);
    SoundManager::PlayFX(FX::GlassBreak);
    Device::vibrate();
    PreDeathCheckInProgress = false;
    if (!isLastBulletFired) {
        isLevelEnd = true;
        startLevelEnd(2.0f, false);
    }
}

void GamePlayManager::RewardDouble() {
    if (rewardDoubled_) {
        Log::debug("the level's reward was doubled already");
        return;
    }
    rewardDoubled_ = true;
    Analytics::designEvent("Level_Complete_" + missionNumber() + "_RewardDouble");
    const LevelData* data = LevelData::Instance();
    const int reward = data ? std::max(0, data->CurrentLevel().rewardCoins) : 0;
    Constants::SetCoins(util::saturatingAdd(Constants::GetCoins(), reward));
    startRoutine(rewardAnimLater());
    setActive(RewardDoubleButton, false);
}

Routine GamePlayManager::rewardAnimLater() {
    co_await seconds(kRewardAnimDelay);
    UpdateRewardAnim();
}

void GamePlayManager::UpdateRewardAnim() {
    if (LevelCompleteFail* screen = levelCompleteScript.get()) screen->UpdateReward();
}

void GamePlayManager::WatchVideoToSkipLevel() {
    // This video pays the skip only; a revive or double-reward choice made earlier is void.
    pendingReward_ = PendingReward::None;
    if (!takeResultAction()) return;
    const int current = SessionManager::currentLevelNumber;
    if (current == StoredSettings::getInt(Tags::levelsUnlocked, 0))
        StoredSettings::setInt(Tags::levelsUnlocked, current + 1);

    Time::setTimeScale(1.0f);
    SessionManager::LEVEL_END = false;
    int next = current + 1;
    const int last = static_cast<int>(Economy::killCountArr.size()) - 1;
    if (next > last) next = 0;
    SessionManager::currentLevelNumber = next;

    // The next mission recomputes its level from the stored selection: point it at the new one.
    if (const LevelData* data = LevelData::Instance()) {
        int remaining = next;
        for (int c = 0; c < data->chapterCount(); ++c) {
            const int n = data->levelsInChapter(c);
            if (remaining < n) {
                Constants::SetCurrentChapter(c);
                Constants::SetCurrentLevelSelected(remaining);
                break;
            }
            remaining -= n;
        }
    }
    SessionManager::loadingSceneIndex = Scene::GamePlayScene;
    loadLoadingScene(true);
}
