#include "characters/NPCAttack.hpp"

#include "platform/render/MeshRenderer.hpp"

void NPCAttack::describe(platform::TypeBuilder<NPCAttack>& t) { t.field("muzzleFlash", &NPCAttack::muzzleFlash); }
