#pragma once
// A prop that breaks when shot enough: a pane, a crate, a bottle. On breaking it hides its
// intact look, shows its broken one (if it has one), plays its sound, throws loose pieces and
// raises onBreak.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class AudioSource;

class BreakableProp : public Behaviour {
public:
    float hitPoints = 20.0f;
    Ref<GameObject> intactObject;  // the object itself when empty
    Ref<GameObject> brokenObject;  // optional; shown on breaking, its rigid bodies thrown
    Ref<AudioSource> breakSound;
    float pieceForce = 2.0f;
    bool destroyOnBreak = false;  // remove the whole prop once broken
    SceneEvent<> onBreak;

    static void describe(TypeBuilder<BreakableProp>& t);

    void ApplyDamage(float damage);
    bool broken() const { return broken_; }

private:
    void breakApart();
    bool broken_ = false;
};

}  // namespace platform
