// The weapon's part in the task tutorial: the head of an enemy in the scope at full zoom.
#include "characters/CharacterBehaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "setpieces/TutorialManager.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

void WeaponBehavior::tutorialAimCheck() {
    // The task tutorial runs only where the level script found tutorial mode on, so a running
    // "search" task already means a tutorial level.
    if (!isZoomSet || !TutorialManager::isRunning(TutorialTask::SearchForTarget)) return;
    Transform* cam = camera_.get();
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::raycast(cam->position(), weaponLookDirection, hit, range, bulletMask)) return;
    Collider* c = hit.collider.get();
    if (!c || !c->gameObject().compareTag("Head")) return;
    auto* who = c->gameObject().getComponentInParent<CharacterBehaviour>();
    if (who && who->type == CharacterTypeEnum::ENEMY) TutorialManager::Report(TutorialTask::SearchForTarget);
}
