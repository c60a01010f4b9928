// What the rifle's shots hit, and the hand-off to the bullet camera.
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponBehavior_Shared.hpp"

// ---------------------------------------------------------------------------------------------
// Hits

void WeaponBehavior::markHit() {
    if (PlayerVitals* v = vitals_.get()) v->UpdateHitTime();
}

void WeaponBehavior::playHitSound(bool head) { SoundManager::PlayFX(head ? FX::HeadShot : FX::BodyShot); }

void WeaponBehavior::unlockAchievements(bool head) {
    using SingleSceneTemplate::Constants;
    // A stored 0, or no stored value, means not yet unlocked. The flags are only read here, and a
    // headshot can ask for both achievements.
    if (head && StoredSettings::getInt(Constants::firstHeadshot, 0) == 0)
        VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstHeadShot));
    if (StoredSettings::getInt(Constants::firstKill, 0) == 0)
        VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstKill));
}

void WeaponBehavior::applyCharacterDamage(Damageable& target, const Vec3& dir) {
    Transform* cam = camera_.get();
    const Vec3 camPos = cam ? cam->position() : transform().position();
    // Callers pass a sum of directions that need not have unit length, so it is normalized here. A
    // near-zero vector becomes zero, since normalizing it would divide by almost nothing.
    const Vec3 unit = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0.0f);
    target.ApplyDamage(damageAmt, unit, camPos, &transform(), true, false, nullptr, 0.0f);
}

void WeaponBehavior::offerBulletTime(const RaycastHit& hit, const Vec3& dir) {
    // With no subscriber this returns without touching isBulletTime, which then still holds an
    // earlier answer. Callers check for subscribers before they trust the flag.
    if (!BulletTimeEffect.hasSubscribers()) return;
    Transform* cam = camera_.get();
    const Vec3 camPos = cam ? cam->position() : transform().position();
    GameObject* bullet = bulletSlowMotion ? &bulletSlowMotion->gameObject() : nullptr;
    isBulletTime =
        BulletTimeEffect.raise(effects_.get(), this, hit, bullet, damageAmt, dir, camPos, &transform(), true, false);
}

// What a shot does by the physics layer of the collider it hits. Layers not listed are
// scenery the level does not care about: the shot counts as a miss.
const WeaponBehavior::LayerRule WeaponBehavior::kLayerRules[] = {
    {PhysicsLayer::Scenery, &WeaponBehavior::hitScenery},
    {PhysicsLayer::Breakables, &WeaponBehavior::hitBreakable},
    {PhysicsLayer::AiHitZones, &WeaponBehavior::hitAiCharacter},
    {PhysicsLayer::ScriptedCharacters, &WeaponBehavior::hitScripted},
    {PhysicsLayer::AiBodyParts, &WeaponBehavior::hitAiBodyPart},
    {PhysicsLayer::Drones, &WeaponBehavior::hitDrone},
    {PhysicsLayer::ScriptedDirect, &WeaponBehavior::hitScriptedDirect},
};

void WeaponBehavior::hitScenery(const RaycastHit& hit, const Vec3&) {
    GameObject& go = hit.collider->gameObject();
    // Tyres and heavy hanging objects return early, so hitting one does not raise
    // OnFirstShotMissed. The props further down take their damage and still go on to that event.
    if (auto* tyre = go.getComponent<BurstTire>()) {
        tyre->HitTire();
        markHit();
        return;
    }
    if (auto* heavy = go.getComponent<DropHeavyObject>()) {
        heavy->DropWreckingBall();
        markHit();
        return;
    }
    bool found = true;
    // The chain stops at the first component found, so an object carrying several of these takes
    // the damage once.
    if (auto* p = go.getComponent<FallingProp>())
        p->ApplyDamage(damageAmt);
    else if (auto* b = go.getComponent<BreakableProp>())
        b->ApplyDamage(damageAmt);
    else if (auto* e = go.getComponent<ExplosiveObject>())
        e->ApplyDamage(damageAmt);
    else if (auto* m = go.getComponent<LandMine>())
        m->ApplyDamage(damageAmt);
    else
        found = false;
    if (found) markHit();
    if (OnFirstShotMissed.hasSubscribers()) {
        triggerCutScene();
        OnFirstShotMissed.raise();
    }
}

void WeaponBehavior::hitBreakable(const RaycastHit& hit, const Vec3&) {
    GameObject& go = hit.collider->gameObject();
    // The pane with someone behind it first: it is a breakable too, and must tell who was there.
    if (auto* pane = go.getComponent<BreakableWithPerson>()) {
        pane->ApplyDamage(damageAmt);
        markHit();
    } else if (auto* b = go.getComponent<BreakableProp>()) {
        b->ApplyDamage(damageAmt);
        markHit();
    }
}

void WeaponBehavior::hitAiCharacter(const RaycastHit& hit, const Vec3& dir) { hitAi(hit, dir, true); }

void WeaponBehavior::hitAiBodyPart(const RaycastHit& hit, const Vec3& dir) { hitAi(hit, dir, false); }

// Shared by both AI layers, which differ only in whether slow motion is offered. The three lookups
// are independent: a collider that matches more than one has each of them handled in turn.
void WeaponBehavior::hitAi(const RaycastHit& hit, const Vec3& dir, bool offerSlowMotion) {
    GameObject& go = hit.collider->gameObject();
    if (Damageable* cd = findDamageable(go, Damageable::Kind::Character, false)) {
        triggerCutScene();
        applyCharacterDamage(*cd, dir);
        markHit();
    }
    if (auto* hz = go.getComponent<HitZoneDamage>(); hz && hz->aiEnabled()) {
        triggerCutScene();
        ZoneHit zh;
        zh.damage = damageAmt;
        zh.direction = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0.0f);
        zh.attackerPosition = camera_ ? camera_->position() : transform().position();
        zh.attacker = Ref<Transform>(&transform());
        zh.isPlayer = true;
        hz->ApplyDamage(zh);
        markHit();
    }
    if (Damageable* part = findDamageable(go, Damageable::Kind::BodyPart, false)) {
        triggerCutScene();
        // Starts false instead of copying isBulletTime, so an answer left from an earlier shot
        // cannot suppress this hit. Once a subscriber takes the shot, the sound, achievements and
        // damage below are skipped.
        bool taken = false;
        if (offerSlowMotion && BulletTimeEffect.hasSubscribers()) {
            offerBulletTime(hit, dir);
            taken = isBulletTime;
        }
        if (!taken) {
            const bool head = go.compareTag("Head");
            playHitSound(head);
            unlockAchievements(head);
            applyCharacterDamage(*part, dir);
            markHit();
            tagFlesh(go);
        }
    }
}

void WeaponBehavior::hitScripted(const RaycastHit& hit, const Vec3& dir) {
    Collider& col = *hit.collider;
    GameObject& go = col.gameObject();
    Damageable* scd = findDamageable(go, Damageable::Kind::Scripted, true);
    triggerCutScene();
    // This lookup searches up the parents and only decides on slow motion. Ordinary damage further
    // down uses the ShotCharacter found on the damageable's own object.
    ShotCharacter* who = go.getComponentInParent<ShotCharacter>();
    bool taken = false;
    if (who && BulletTimeEffect.hasSubscribers() && !who->characterIsExploded()) {
        // The slow bullet is placed at the muzzle before the event is raised, so a subscriber
        // receives it already in position.
        if (bulletSlowMotion && GunsTip)
            bulletSlowMotion->setPositionAndRotation(GunsTip->position(), GunsTip->rotation());
        offerBulletTime(hit, dir);
        taken = isBulletTime;
    }
    // Slow motion can be offered without a damageable, but ordinary damage needs one, and its
    // character must also be killable at this moment.
    if (taken || !scd) return;
    Component* sc = asComponent(scd);
    ShotCharacter* own = sc ? sc->getComponent<ShotCharacter>() : nullptr;
    if (!own || !own->characterCanBeKilled()) return;
    const bool head = scd->isHeadshot(col);
    playHitSound(head);
    unlockAchievements(head);
    applyCharacterDamage(*scd, dir);
    markHit();
    tagFlesh(go);
}

void WeaponBehavior::hitDrone(const RaycastHit& hit, const Vec3& dir) {
    GameObject& go = hit.collider->gameObject();
    // Held as a Ref and tested again at the end, because the damage and the event both run before
    // the last call on the drone.
    Ref<Drone> drone(go.getComponent<Drone>());
    if (drone) {
        drone->OnBulletHit(damageAmt);
        markHit();
    }
    // Unlike the other handlers, this one starts from the current flag. With no subscriber, a true
    // value left from before holds back AfterSlowMotionBulletHit.
    bool taken = isBulletTime;
    if (BulletTimeEffect.hasSubscribers()) {
        offerBulletTime(hit, dir);
        taken = isBulletTime;
    }
    if (!taken && drone) drone->AfterSlowMotionBulletHit();
}

void WeaponBehavior::hitScriptedDirect(const RaycastHit& hit, const Vec3& dir) {
    Collider& col = *hit.collider;
    GameObject& go = col.gameObject();
    Damageable* scd = findDamageable(go, Damageable::Kind::Scripted, true);
    Component* sc = scd ? asComponent(scd) : nullptr;
    ShotCharacter* own = sc ? sc->getComponent<ShotCharacter>() : nullptr;
    // All conditions are checked before the cutscene is triggered, whereas hitScripted triggers it
    // first. This path offers no slow motion and unlocks no achievements.
    if (!scd || !own || !own->characterCanBeKilled()) return;
    triggerCutScene();
    playHitSound(scd->isHeadshot(col));
    applyCharacterDamage(*scd, dir);
    markHit();
    tagFlesh(go);
}

// The fallback for layers missing from kLayerRules. It raises the miss event without triggering
// the cutscene, which hitScenery does first.
void WeaponBehavior::hitElsewhere(const RaycastHit&, const Vec3&) {
    if (OnFirstShotMissed.hasSubscribers()) OnFirstShotMissed.raise();
}

void WeaponBehavior::HitObject(const RaycastHit& hit, Vec3 directionArg, bool isSecondCast) {
    Collider* col = hit.collider.get();
    if (!col) return;
    GameObject& go = col->gameObject();

    if (Rigidbody* rb = col->attachedRigidbody(); rb && rb->useGravity() && !rb->isKinematic()) {
        // Dividing by the step makes the push over one physics step the same at any step length.
        // At 0.02 the divisor is 2, so a force of 100 acts as 50, scaled by the length of
        // directionArg. The lower bound avoids division by zero.
        const float step = std::max(1e-4f, Time::fixedDeltaTime());
        rb->addForceAtPosition(static_cast<float>(force) * directionArg / (step * 100.0f), hit.point);
    }
    // Set before the handler runs, because the handlers read damageAmt. A negative override means
    // none is set, while 0 is a real override that deals no damage.
    damageAmt = damageOverride_ >= 0.0f ? damageOverride_ : static_cast<float>(damage);

    const int layer = go.layer();
    LayerHit handler = &WeaponBehavior::hitElsewhere;
    for (const LayerRule& rule : kLayerRules)
        if (rule.layer == layer) {
            handler = rule.hit;
            break;
        }
    (this->*handler)(hit, directionArg);

    // The cast below the water surface has done its push and damage by now, and adds no impact
    // effect or mark.
    if (isSecondCast) return;
    ImpactEffects* fx = effects_.get();
    if (!fx) return;
    // The hit may have destroyed the collider (a breaking prop): use what is left of it.
    GameObject* target = hit.collider ? &hit.collider->gameObject() : nullptr;
    // The tag is tested after the handler, so a tag changed during the hit decides which effect is
    // shown.
    if (target && (target->compareTag("Flesh") || target->compareTag("Head"))) {
        ++hitCount;
        // Only the first three flesh hits of a shot show an effect, each pulled 0.2 back towards
        // the camera. Eight pellets on one body give three effects, though hitCount reaches 8.
        if (hitCount <= 3) {
            const Vec3 back = camera_ ? camera_->forward() * 0.2f : Vec3(0.0f);
            fx->ImpactEffect(target, hit.point - back, false, meleeActive, hit.normal);
        }
    } else {
        fx->ImpactEffect(target, hit.point, false, meleeActive, hit.normal);
        // Marks need a collider that survived the hit and is solid. The effect above is still
        // played with a null target if the collider is gone.
        if (hit.collider && !hit.collider->isTrigger()) fx->BulletMarks(hit);
    }
}

// ---------------------------------------------------------------------------------------------
// Bullet camera hand-off

Routine WeaponBehavior::MoveBulletToTip() {
    co_await seconds(0.6f);
    if (bulletSlowMotion && GunsTip) bulletSlowMotion->setPosition(GunsTip->position());
}

void WeaponBehavior::FireRotation() { startRoutine(BulletEject()); }

Routine WeaponBehavior::BulletEject() {
    // A missing OriginalBullet counts as ready, otherwise the routine would wait forever.
    auto ready = [this] { return !OriginalBullet || OriginalBullet->activeInHierarchy(); };
    co_await until(ready);
    if (CharPos) {
        // The eject rig turns to the finishing shot's heading. (The slow bullet itself flies
        // facing back along its line once it is on its way, so its own yaw would be the
        // reverse, or not, depending on whether it has turned yet.)
        const Vec3 own = CharPos->eulerAngles();
        const Vec3 d = spreadDirection_;
        float yaw = own.y;
        // Yaw is measured from +z towards +x: a heading of (1, 0, 0) gives 90 degrees and (0, 0,
        // -1) gives 180. A nearly vertical shot has no usable heading, so the slow bullet's first
        // child supplies the yaw, or the rig keeps its own.
        if (d.x * d.x + d.z * d.z > 1e-8f)
            yaw = glm::degrees(std::atan2(d.x, d.z));
        else if (bulletSlowMotion && bulletSlowMotion->childCount() > 0)
            yaw = bulletSlowMotion->child(0)->eulerAngles().y;
        CharPos->setEulerAngles(Vec3(own.x, yaw, own.z));
    }
    if (AnimatedBulletEject) AnimatedBulletEject->setActive(true);
    // The three waits add up to 3.1 seconds between starting the eject animation and changing
    // cameras.
    co_await seconds(1.9f);
    co_await seconds(0.4f);
    co_await seconds(0.8f);
    // The bullet's camera object comes on before the cutscene one goes off, so the switch itself
    // leaves no gap between them.
    if (RealCameraBullet) RealCameraBullet->setActive(true);
    if (cutsceneCamera) cutsceneCamera->setActive(false);
}
