#include "setpieces/CutsceneTweener.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

namespace Sniper {

void TransitionTween::describe(TypeBuilder<TransitionTween>& t) {
    t.LS_FIELD(startingTransform).LS_FIELD(endingTransform).LS_FIELD(tweenDuration);
}

void CutsceneTweener::describe(TypeBuilder<CutsceneTweener>& t) {
    t.LS_FIELD(cameraObject)
        .LS_FIELD(CameraTransform)
        .LS_FIELD(fader)
        .LS_FIELD(faderTweenManager)
        .LS_FIELD(playOnce)
        .LS_FIELD(SkipCutscene)
        .LS_FIELD(OnTourEnd)
        .method("Play", &CutsceneTweener::Play)
        .method("SkipCutScene", &CutsceneTweener::SkipCutScene);
}

const TransitionTween* CutsceneTweener::shot(int i) const {
    if (i < 0 || i >= static_cast<int>(CameraTransform.size())) return nullptr;
    const TransitionTween& s = CameraTransform[static_cast<size_t>(i)];
    return s.startingTransform && s.endingTransform ? &s : nullptr;
}

void CutsceneTweener::onEnable() {
    index = 0;
    if (playOnce) {
        if (finished_) return;
        beginLevelTour();
    }
    // An empty tour, or one without a camera, has nothing to show; one before a level hands over
    // at once, so that the level still starts.
    if (!cameraObject || CameraTransform.empty()) {
        if (playOnce) finish();
        return;
    }
    // Shots with a missing transform are passed over; the tour starts at the first whole one.
    const int n = static_cast<int>(CameraTransform.size());
    while (index < n && !shot(index)) ++index;
    if (index >= n) {
        index = 0;
        if (playOnce) finish();
        return;
    }
    placeAtStart(index);
    playShot();
}

void CutsceneTweener::onDisable() {
    sequence_.kill();
    if (Transform* cam = cameraObject.get()) Tweens::kill(*cam);
}

void CutsceneTweener::placeAtStart(int i) {
    const TransitionTween* s = shot(i);
    Transform* cam = cameraObject.get();
    if (!s || !cam) return;
    cam->setPositionAndRotation(s->startingTransform->position(), s->startingTransform->rotation());
}

void CutsceneTweener::playShot() {
    const TransitionTween* s = shot(index);
    Transform* cam = cameraObject.get();
    if (!s || !cam) return;
    Ref<CutsceneTweener> self(this);
    sequence_ = Tweens::sequence();
    sequence_.append(Tweens::move(*cam, s->endingTransform->position(), s->tweenDuration))
        .join(Tweens::rotate(*cam, s->endingTransform->eulerAngles(), s->tweenDuration))
        .setTarget(*this)
        .onComplete([self] {
            if (CutsceneTweener* t = self.get()) t->shotDone();
        });
}

void CutsceneTweener::shotDone() {
    if (Image* f = fader.get()) f->gameObject().setActive(true);
    // The next whole shot, wrapping round; a tour of one shot replays it.
    const int n = static_cast<int>(CameraTransform.size());
    const int was = index;
    for (int step = 0; step < n; ++step) {
        index = (index + 1) % n;
        if (shot(index)) break;
    }
    // A tour before a level ends when it comes round to its first shot again.
    if (playOnce && index <= was) {
        startRoutine(endAfterFade());
        return;
    }
    startRoutine(nextShot());
}

Routine CutsceneTweener::nextShot() {
    co_await realSeconds(kBlackSeconds);
    placeAtStart(index);
    Image* f = fader.get();
    if (!f) {
        playShot();
        co_return;
    }
    const float d = faderTweenManager ? faderTweenManager->duration : 1.0f;
    Ref<CutsceneTweener> self(this);
    Ref<Image> img(f);
    Tweens::fade(*f, 0.0f, d).onComplete([self, img] {
        if (Image* i = img.get()) i->gameObject().setActive(false);
        if (CutsceneTweener* t = self.get())
            if (t->isActiveAndEnabled()) t->playShot();
    });
}

}  // namespace Sniper
