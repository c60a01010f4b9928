#include "projectiles/ProjectileComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "projectiles/Bullet.hpp"
#include "projectiles/KillCamSequence.hpp"

void registerProjectileComponents(platform::Registry& registry) {
    registry.add<Bullet>("Bullet");
    registry.add<KillCamSequence>("KillCamSequence");
}
