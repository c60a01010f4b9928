/*
 * When enabled, moves its transform up to its grandparent, or out of any parent if its parent is a
 * root.
 */
#include "projectiles/BloodSpill.hpp"

#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void BloodSpill::describe(TypeBuilder<BloodSpill>& t) { t.LS_FIELD(transform1); }

void BloodSpill::onEnable() {
    transform1 = &transform();
    Transform* parent = transform().parent();
    if (!parent) return;
    transform().setParent(parent->parent(), true);
}
