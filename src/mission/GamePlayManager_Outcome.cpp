// The mission controller's outcome rules: which deaths, escapes and misses win, fail or count.
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayManager_Shared.hpp"

// --- Outcome rules -----------------------------------------------------------------------------

bool GamePlayManager::EnemyKillCOuntHelper() {
    // Without a level there is no count to raise, so the report is dropped and false tells the
    // caller that nothing was won.
    LevelScript* level = currentLevelScript.get();
    if (!level) {
        Log::debug("kill reported with no level running");
        return false;
    }
    // The count goes up before the updates and the event go out, so whoever reads it there sees
    // the new total.
    ++level->killCount;
    level->UpdateKillCount();
    OnUpdateKillCount();
    OnKillCounted.invoke();
    // With a target of 3, the third kill raises the count from 2 to 3 and returns true. A fourth
    // returns true again, so callers rely on isLevelEnd or on the InLevCRonce check in LevelEndCR
    // to end the level once.
    return level->killCount >= killTarget();
}

// The text is kept in failHint_ as well as on the screen, because settleFinishingShot falls back
// to its own hint only when failHint_ is empty. A later call replaces the earlier text.
void GamePlayManager::setFailHint(LevelFailHintEnum hint) {
    failHint_ = Tags::LevelFailHintTexts(hint);
    if (LevelCompleteFail* screen = levelFailScript.get())
        if (Text* t = screen->txt_failHint.get()) TextWrap::set(*t, failHint_);
}

// While the finishing bullet flies the message changes but the mission goes on: the bullet's
// own kill decides.
void GamePlayManager::Fail(LevelFailHintEnum hint, float delay) {
    if (isLevelEnd) return;
    setFailHint(hint);
    if (isLastBulletFired) return;
    // Set before the delay starts, so a second failure during the wait stops at the first check
    // and cannot swap the hint.
    isLevelEnd = true;
    startLevelEnd(delay, false);
}

// This leaves isLevelEnd false even when the target is met. A further death during the delay can
// start another LevelEndCR, which leaves at once because the first one to run has set InLevCRonce.
void GamePlayManager::Count(float delay) {
    if (EnemyKillCOuntHelper()) startLevelEnd(delay, true);
}

HostageMechanism* GamePlayManager::hostageMechanism() const {
    LevelScript* level = currentLevelScript.get();
    return level ? level->getComponent<HostageMechanism>() : nullptr;
}

// Sorts a scripted character's death by its type: an enemy either counts towards the target or
// fails the mission, while police and civilians never count.
void GamePlayManager::ScriptedCharacterDamage_onDie(GameObject* character) {
    LevelScript* level = currentLevelScript.get();
    if (!character) return;
    // The level drops the character before the type is looked up, so one without a
    // CharacterBehaviour is removed too.
    if (level) level->removeCharacter(character);
    auto* cb = character->getComponent<CharacterBehaviour>();
    if (!cb) {
        Log::debug("death of '" + character->name() + "' ignored: it has no CharacterBehaviour");
        return;
    }
    const bool hostageLevel = level && level->isHostageLevel;
    switch (cb->type) {
        case CharacterTypeEnum::ENEMY: {
            auto* damage = character->getComponent<ScriptedCharacterDamage>();
            // The order of these tests picks the hint when several apply: wrong target first, then
            // the missing headshot, then the explosion. An enemy that needed a headshot but was
            // blown up without one gets the HEADSHOT hint. None of these three deaths raises the
            // kill count.
            if (onWrongEnemyKilled.hasSubscribers() && onWrongEnemyKilled.raise(character)) {
                Fail(LevelFailHintEnum::WRONG_GUY, kOutcomeDelay);
            } else if (cb->HeadshotKill && !(damage && damage->hitHeadShot)) {
                Fail(LevelFailHintEnum::HEADSHOT, kOutcomeDelay);
            } else if (cb->isExploded) {
                Fail(LevelFailHintEnum::EXPLODED_KILL, kOutcomeDelay);
            } else {
                if (hostageLevel)
                    if (HostageMechanism* h = hostageMechanism()) h->AlertHostage();
                Count(kOutcomeDelay);
            }
            break;
        }
        case CharacterTypeEnum::POLICE:
            Fail(LevelFailHintEnum::POLICE_KILL, kOutcomeDelay);
            break;
        case CharacterTypeEnum::CIVILIANFEMALE:
        case CharacterTypeEnum::CIVILIANMALE:
            // A civilian killed by an explosion neither fails the mission nor alerts the enemy.
            if (cb->isExploded) break;
            Fail(LevelFailHintEnum::INNOCENTKILL, kOutcomeDelay);
            if (hostageLevel)
                if (HostageMechanism* h = hostageMechanism()) h->AlertEnemy();
            break;
    }
}

// The event carries no character, so every death reported here counts as a kill, with no check of
// type or headshot.
void GamePlayManager::CharacterDamage_OnCharacterDied() {
    LevelScript* level = currentLevelScript.get();
    if (level && level->isHostageLevel)
        if (HostageMechanism* h = hostageMechanism(); h && h->hostageAlive()) {
            setFailHint(LevelFailHintEnum::RESCUE_HOSTAGE_FIRST);
            if (!isLastBulletFired) startLevelEnd(kOutcomeDelay, false);
        }
    // The helper stands first in the condition so that the kill is counted and shown even when the
    // level end is already under way; the other order would skip it.
    if (EnemyKillCOuntHelper() && !isLevelEnd) {
        isLevelEnd = true;
        startLevelEnd(kOutcomeDelay, true);
    }
}

// A destroyed vehicle counts as one kill towards the same target as the characters, and so does a
// drone below.
void GamePlayManager::JeepDestoyed() { Count(kOutcomeDelay); }

void GamePlayManager::DroneDestroyed() { Count(kOutcomeDelay); }

void GamePlayManager::CharacterBehaviour_OnCharacterEscaped(GameObject* character) {
    if (isLevelEnd || !character) return;
    if (auto* cb = character->getComponent<CharacterBehaviour>()) {
        switch (cb->type) {
            case CharacterTypeEnum::ENEMY:
                // An enemy who was alerted got away from the player; one who was not had simply
                // finished what he came for, and the hint tells the two apart. With the finishing
                // bullet in flight only this text changes.
                setFailHint(cb->isAlerted ? LevelFailHintEnum::CRIMINAL_ESCAPED : LevelFailHintEnum::WORK_DONE);
                if (!isLastBulletFired) {
                    isLevelEnd = true;
                    startLevelEnd(kEscapeDelay, false);
                }
                break;
            case CharacterTypeEnum::CIVILIANFEMALE:
            case CharacterTypeEnum::CIVILIANMALE:
                // The civilian reached safety.
                isLevelEnd = true;
                startLevelEnd(kReachedSafetyDelay, true);
                break;
            case CharacterTypeEnum::POLICE:
                break;
        }
        return;
    }
    // Reached only by objects without a CharacterBehaviour: the backup car arriving wins the
    // mission just as a civilian reaching safety does.
    if (character->compareTag("CarBackup")) {
        isLevelEnd = true;
        startLevelEnd(kReachedSafetyDelay, true);
        return;
    }
    Log::debug("escape of '" + character->name() + "' ignored: it has no CharacterBehaviour");
}

void GamePlayManager::SimpleVehicle_OnEnemyCarEscaped() {
    // InLevCRonce is tested as well because a win started by Count leaves isLevelEnd false;
    // without it, a car escaping during that delay would still set a fail hint.
    if (isLevelEnd || InLevCRonce) return;
    Fail(LevelFailHintEnum::CRIMINAL_CAR_ESCAPED, kReachedSafetyDelay);
}

// Wrecking the enemy car wins outright, whatever the kill count is.
void GamePlayManager::BurstTire_OnEnemyCarAccident() {
    if (isLevelEnd) return;
    isLevelEnd = true;
    startLevelEnd(kEscapeDelay, true);
}

void GamePlayManager::Drone_OnCaught() { Fail(LevelFailHintEnum::DRONE_CAUGHT, kEscapeDelay); }

void GamePlayManager::WeaponBehavior_OnFirstShotMissed() {
    SoundManager::PlayFX(FX::Alert);
    SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
    // Stays 0 when the sound manager, the source or its clip is absent, so the music resumes
    // without waiting for an alert.
    float alertLength = 0.0f;
    if (SoundManager* sm = SoundManager::Instance.get())
        if (AudioSource* alert = sm->sourceFor(FX::Alert); alert && alert->clip) alertLength = alert->clip->length();
    // Started before the hostage check returns, so the paused music comes back on levels of either
    // kind.
    startRoutine(unpauseMusicAfterAlert(alertLength));

    LevelScript* level = currentLevelScript.get();
    // A missed first shot costs the mission only on hostage levels; elsewhere the alert is the
    // whole effect.
    if (!level || !level->isHostageLevel) return;
    setFailHint(LevelFailHintEnum::WASTED_BULLET);
    if (isLastBulletFired) return;
    isLevelEnd = true;
    startLevelEnd(kWastedBulletDelay, false);
}

Routine GamePlayManager::unpauseMusicAfterAlert(float alertSeconds) {
    co_await seconds(alertSeconds);
    // The level may have ended while the alert played, and the music must then stay silent under
    // the result.
    if (!isLevelEnd) SoundManager::SetMusic(Music::GamePlay, MusicState::UnPause);
}
