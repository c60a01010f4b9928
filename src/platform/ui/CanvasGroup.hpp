#pragma once
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class GameObject;

// Fades and locks a whole subtree of UI: alpha multiplies into every graphic below; interactable
// false makes every selectable below non-interactable; blocksRaycasts false lets pointer hits
// pass through the subtree. ignoreParentGroups stops the walk upwards at this group.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void describe(TypeBuilder<CanvasGroup>& t);

    // Combined effect of the enabled groups at and above an object.
    static float alphaFor(const GameObject& object);
    static bool interactableFor(const GameObject& object);
    static bool blocksRaycastsFor(const GameObject& object);
};

}  // namespace platform
