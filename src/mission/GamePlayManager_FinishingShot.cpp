// The mission controller's finishing shot: which hit earns the bullet camera, and what follows it.
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayManager_Shared.hpp"
#include "weapon/ChangeCrossHair.hpp"

// --- Finishing shot --------------------------------------------------------------------------

namespace {

constexpr int kLayerAiHitZone = 13;
constexpr int kLayerScripted = 15;
constexpr int kLayerDrone = 24;

bool isCivilian(const CharacterBehaviour& cb) {
    return cb.type == CharacterTypeEnum::CIVILIANFEMALE || cb.type == CharacterTypeEnum::CIVILIANMALE;
}

// The AI enemy a hit-zone collider belongs to: through its body-part link first, as the weapon
// resolves it, else the nearest damage component above the collider.
CharacterDamage* aiCharacterOf(GameObject& hitObject) {
    if (auto* part = hitObject.getComponent<LocationDamageModified>())
        if (AI* ai = part->AIComponent.get())
            if (CharacterDamage* d = ai->CharacterDamageComponent ? ai->CharacterDamageComponent.get()
                                                                  : ai->getComponent<CharacterDamage>())
                return d;
    return hitObject.getComponentInParent<CharacterDamage>();
}

bool killedBy(float hitPoints, float damage) { return hitPoints > 0.0f && damage >= hitPoints; }

}  // namespace

bool GamePlayManager::qualifiesForBulletTime(const RaycastHit& hit, float damage) const {
    Collider* col = hit.collider.get();
    if (!col) return false;
    GameObject& go = col->gameObject();
    const int layer = go.layer();
    CharacterBehaviour* character = go.getComponentInParent<CharacterBehaviour>();

    if (InLevCRonce) return false;
    if (layer == kLayerScripted && character && character->HeadshotKill && !go.compareTag("Head")) return false;
    LevelScript* level = currentLevelScript.get();
    if (!level || level->killCount + 1 != killTarget()) return false;
    if (layer != kLayerScripted && layer != kLayerAiHitZone && layer != kLayerDrone) return false;
    if (character && isCivilian(*character)) return false;

    // Once taken over, the weapon is off for the rest of the mission: a shot that would leave the
    // target standing must land the ordinary way, or nothing could ever end the level.
    if (!std::isfinite(damage) || !(damage > 0.0f)) return false;
    if (layer == kLayerScripted) {
        if (!character || character->isDead || !character->canBeKilled || character->isExploded) return false;
        auto* scripted = go.getComponentInParent<ScriptedCharacterDamage>();
        return scripted && killedBy(scripted->hitPoints, damage);
    }
    if (layer == kLayerAiHitZone) {
        // The bullet delivers its damage to the character above the collider.
        CharacterDamage* ai = aiCharacterOf(go);
        return ai && ai == go.getComponentInParent<CharacterDamage>() && killedBy(ai->hitPoints, damage);
    }
    return true;  // a drone takes its hit through its own handling
}

bool GamePlayManager::WeaponBehavior_BulletTimeEffect(ImpactEffects* effects, WeaponBehavior* weapon,
                                                      const RaycastHit& hit, GameObject* bullet, float damage,
                                                      Vec3 direction, Vec3 playerPosition, Transform* shooter,
                                                      bool isPlayer, bool isExplosion) {
    if (!qualifiesForBulletTime(hit, damage)) return false;
    Bullet* slowBullet = bullet ? bullet->getComponent<Bullet>() : nullptr;
    if (!slowBullet) {
        Log::debug("finishing shot: the weapon has no slow-motion bullet; the hit lands as usual");
        return false;
    }
    Engine& engine = *gameObject().engine();
    Transform& victim = hit.collider->transform();

    SoundManager::PlayFX(FX::Fire);
    if (weapon) {
        if (GameObject* mesh = weapon->weaponMesh.get())
            if (auto* anim = mesh->getComponent<Animation>()) anim->stop();
        weapon->setEnabled(false);
        startRoutine(BulletTimeEffectCompleted(Ref<WeaponBehavior>(weapon)));
    }

    if (auto* level = currentLevelScript.get()) level->SlowDownEnvironment();

    SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
    SoundManager::StopFX(FX::Alert);
    if (auto* vitals = fpsPlayerScript.get()) vitals->invulnerable = true;
    startRoutine(BlurEffect());
    showHud(false);
    SessionManager::isSlowMotion = true;
    if (GameObject* cam = MainCamera.get())
        if (auto* crosshair = cam->getComponent<ChangeCrossHair>()) crosshair->setEnabled(false);

    GameObject& holder = engine.createObject("BulletHolder");
    holder.transform().setPositionAndRotation(bullet->transform().position(), bullet->transform().rotation());
    bullet->transform().setParent(&holder.transform(), true);
    bullet->setActive(true);
    slowBullet->SetAttributes(effects, hit, damage, direction, playerPosition, shooter, isPlayer, isExplosion);

    GameObject& pivot = engine.createObject("KillCamPivot");
    pivot.transform().setPosition(victim.position());
    pivot.transform().setEulerAngles(Vec3(0.0f, victim.eulerAngles().y, 0.0f));
    killCamPivot_ = &pivot;
    if (GameObject* cam = Death_Camera.get()) {
        cam->transform().setParent(&pivot.transform(), false);
        cam->transform().setLocalPosition(Vec3(0.0f, 0.0f, kKillCamDistance));
        cam->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    }

    Death_timer(&bullet->transform(), &victim);
    return true;
}

Routine GamePlayManager::BulletTimeEffectCompleted(Ref<WeaponBehavior> weapon) {
    co_await seconds(kMuzzleFlashHideSeconds);
    if (WeaponBehavior* w = weapon.get())
        if (GameObject* flash = w->MuzzleFlash.get()) flash->setActive(false);
}

Routine GamePlayManager::BlurEffect() {
    co_await seconds(kBlurSeconds);
    setActive(blur_image, true);
}

KillCamSequence* GamePlayManager::killCamSequence() {
    if (auto* seq = getComponent<KillCamSequence>()) return seq;
    return &gameObject().addComponent<KillCamSequence>();
}

void GamePlayManager::Death_timer(Transform* bullet, Transform* target) {
    KillCamSequence* seq = killCamSequence();
    if (!seq->mainCamera) seq->mainCamera = MainCamera;
    seq->Begin(bullet, target, killCamPivot_ ? &killCamPivot_->transform() : nullptr, Death_Camera.get());
}

void GamePlayManager::KillCam_OnFinished(bool reached) { startRoutine(settleFinishingShot(reached)); }

// The bullet's kill normally ends the level. If it never does (the bullet or its target went
// away on the way), the weapon is off for good, so the mission is closed here instead.
Routine GamePlayManager::settleFinishingShot(bool reached) {
    co_await seconds(reached ? kOutcomeDelay : 0.5f);
    if (InLevCRonce) co_return;
    LevelScript* level = currentLevelScript.get();
    const bool complete = level && level->killCount >= killTarget();
    Log::debug("finishing shot settled without a level end; closing the mission");
    isLastBulletFired = false;
    if (!complete && failHint_.empty()) setFailHint(LevelFailHintEnum::CRIMINAL_ESCAPED);
    isLevelEnd = true;
    startLevelEnd(complete ? 1.0f : kEscapeDelay, complete);
}
