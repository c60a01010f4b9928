/*
 * Casts a ray from the middle of the screen each frame and turns the first usable hit into a
 * crosshair colour, a warning sound and an event. The detection pass keeps the person it found in
 * obj and passes its answer on to the colour step. The update then runs the colour step again,
 * because detection can return without reaching it.
 */
#include "weapon/ChangeCrossHair.hpp"

#include "characters/AI.hpp"
#include "characters/CommonCharacterBehaviour.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Screen.hpp"
#include "util/PhysicsLayers.hpp"

using namespace platform;

namespace {

// The person a hit collider belongs to: the nearest object at or above it that carries a
// person's script (head and limb colliders sit below it), else the collider's own object.
GameObject* personOf(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (g.getComponent<CommonCharacterBehaviour>() || g.getComponent<AI>()) return &g;
    }
    return &c.gameObject();
}

}  // namespace

void ChangeCrossHair::describe(TypeBuilder<ChangeCrossHair>& t) {
    t.LS_FIELD(fpsPlayer)
        .LS_FIELD(DetectorLength)
        .LS_FIELD(myCamera)
        .LS_FIELD(crossHairImage)
        .LS_FIELD(enemyColor)
        .LS_FIELD(hitColor);
}

void ChangeCrossHair::awake() {
    if (!myCamera) myCamera = getComponent<Camera>();
}

void ChangeCrossHair::update() {
    detect();
    // Detection gets as far as the colour only with a camera and a person already seen, so this
    // call is what shows and clears the hit flash in the other cases.
    applyColour();
}

void ChangeCrossHair::detect() {
    Camera* cam = myCamera.get();
    if (!cam) return;
    const Vec2 screen = Screen::size();
    const Vec3 origin = cam->screenToWorldPoint(Vec3(screen.x * 0.5f, screen.y * 0.5f, 0.0f));
    const std::vector<RaycastHit> hits = Physics::raycastAll(origin, cam->transform().forward(), DetectorLength);

    // An empty ray lowers the flag but does not arm the warning; that takes a hit on something
    // that is not a person.
    if (hits.empty()) isEnemyDetected = false;
    for (const RaycastHit& hit : hits) {
        Collider* c = hit.collider.get();
        if (!c) continue;
        const int layer = c->gameObject().layer();
        if (layer != PhysicsLayer::AiHitZones && layer != PhysicsLayer::ScriptedCharacters) {
            isEnemyDetected = false;
            once = true;
        } else {
            isEnemyDetected = true;
            // Scenery arms once and a person spends it, so staying on a person, or passing
            // straight from one to another, sounds no second warning. It starts false, so a person
            // met before any scenery is silent too.
            if (once) {
                if (GamePlayManager* gm = GamePlayManager::instance.get())
                    if (AudioSource* warn = gm->EnemyInBound.get()) warn->play();
                once = false;
            }
            obj = personOf(*c);
        }
        // The first hit with a live collider decides, so a wall listed ahead of a person hides the
        // person.
        break;
    }

    if (GameObject* person = obj.get()) {
        showCrossHair(isEnemyDetected);
        if (OnCrossHairChanged.hasSubscribers()) OnCrossHairChanged.raise(isEnemyDetected, person);
    }
}

void ChangeCrossHair::showCrossHair(bool onEnemy) {
    onEnemyShown_ = onEnemy;
    applyColour();
}

void ChangeCrossHair::applyColour() {
    Image* image = crossHairImage.get();
    if (!image) return;
    // The normal colour is taken from the image before the first write below; taken later, it
    // could be the alert or hit colour.
    if (!haveNormalColor_) {
        normalColor_ = image->color;
        haveNormalColor_ = true;
    }
    // A landed shot shows over everything else for a moment.
    const PlayerVitals* v = fpsPlayer.get();
    if (v && v->hitMarkerShowing())
        image->color = hitColor;
    else
        image->color = onEnemyShown_ ? enemyColor : normalColor_;
}

void ChangeCrossHair::onDisable() {
    // The bullet camera switches the detector off; the crosshair must not stay on alert.
    if (haveNormalColor_)
        if (Image* image = crossHairImage.get()) image->color = normalColor_;
}
