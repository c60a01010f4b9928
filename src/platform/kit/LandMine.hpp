#pragma once
// A mine (or any small charge) that blows up when shot or stepped on: everything with an
// "ApplyDamage" method within the blast radius takes damage that falls off with distance,
// rigid bodies are thrown, and the effects play through ImpactEffects when one is linked.
#include "platform/core/Component.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class AudioSource;
class ImpactEffects;

class LandMine : public Behaviour {
public:
    float hitPoints = 1.0f;
    float blastRadius = 6.0f;
    float blastDamage = 200.0f;
    float blastForce = 12.0f;
    LayerMask blastMask = LayerMask::everything();
    bool triggeredByContact = true;  // a body entering its trigger sets it off
    Ref<ImpactEffects> effects;
    Ref<AudioSource> explosionSound;
    SceneEvent<> onExplode;

    static void describe(TypeBuilder<LandMine>& t);

    void ApplyDamage(float damage);
    void Detonate();
    bool exploded() const { return exploded_; }

    void onTriggerEnter(Collider& other) override;

private:
    bool exploded_ = false;
};

}  // namespace platform
