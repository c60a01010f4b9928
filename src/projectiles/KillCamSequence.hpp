#pragma once
// The slow-motion timing around the finishing bullet: wait until the bullet is close to its
// target, drop the game to a crawl, cut to the kill camera circling the victim with a shake, then
// give normal time back.
//
// The mission controller adds (or keeps) one on its own object and calls Begin when it takes a
// shot over. The sequence lives apart from the bullet on purpose: a bullet that is destroyed on
// the way must not leave the game in slow motion with no camera. Either way the sequence ends with
// OnKillCamFinished, once.
//
// The kill camera frames the victim whole, circling the middle of the body. Once the hit has
// landed, a tap (or Space) skips to the end of the sequence.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class KillCamSequence : public platform::Behaviour {
public:
    // true: the bullet came within reach and the kill camera ran; false: the bullet (or its
    // target) was gone before it got there, and time and cameras were put back at once.
    static inline platform::Event<bool> OnKillCamFinished;

    float firstWait = 2.0f;      // scaled seconds before the distance check starts
    float closeDistance = 3.0f;  // metres from the target that start the crawl
    float slowTimeScale = 0.08f;
    float stepPerTimeScale = 0.08f;  // the physics step in the crawl is time scale x this
    float pivotTurn = 75.0f;         // degrees the kill camera's pivot turns about the vertical
    float pivotTurnTime = 4.0f;
    float killCamDelay = 1.0f;                       // real seconds from the crawl to the kill camera
    float killCamHold = 1.5f;                        // real seconds of kill camera before time comes back
    float frameFill = 0.7f;                          // the share of the view the victim's height fills
    float minimumDistance = 1.5f;                    // metres between the kill camera and the victim's middle
    platform::Ref<platform::GameObject> mainCamera;  // the controller's main camera when not set

    static void describe(platform::TypeBuilder<KillCamSequence>& t);

    // Starts the wait for `bullet` to reach `target`. `pivot` carries the kill camera
    // (`deathCamera`, inactive until its moment). A second Begin while one runs is ignored.
    void Begin(platform::Transform* bullet, platform::Transform* target, platform::Transform* pivot,
               platform::GameObject* deathCamera);

    bool isRunning() const { return running_; }
    bool isSlowed() const { return slowed_; }
    // The kill camera is showing (and a tap may skip it once the hit has landed).
    bool killCamShowing() const { return killCamOn_; }
    // The physics step that was in force when the shot was taken over; it comes back at the end.
    float stepBefore() const { return stepBefore_; }

    void update() override;
    void onDestroy() override;

private:
    // Puts the pivot in the middle of the victim and the kill camera far enough back to see the
    // whole person.
    void frameVictim(platform::Transform& target);
    bool hitLanded() const;
    void skipToEnd();
    platform::Routine Death_timer(platform::Ref<platform::Transform> bullet, platform::Ref<platform::Transform> target);
    void restoreTime();
    void restoreMainCamera();
    void finish(bool reached);

    platform::Ref<platform::Transform> pivot_;
    platform::Ref<platform::GameObject> deathCamera_;
    platform::Ref<platform::Transform> bullet_;
    platform::Ref<class Bullet> bulletComponent_;
    bool killCamOn_ = false;
    float stepBefore_ = 0.02f;
    bool running_ = false;
    bool slowed_ = false;
};
