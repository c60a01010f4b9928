/*
 * Keeps the last counts written and puts them into whichever of the two texts are linked; showing
 * and hiding acts on the texts' game objects.
 */
#include "platform/kit/AmmoReadout.hpp"

#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Text.hpp"

namespace platform {

void AmmoReadout::describe(TypeBuilder<AmmoReadout>& t) {
    t.LS_FIELD(ammoText1)
        .LS_FIELD(ammoText2)
        .LS_FIELD(horizontalOffset)
        .LS_FIELD(verticalOffset)
        .method("Show", &AmmoReadout::show);
}

void AmmoReadout::setAmmo(int bulletsLeft, int reserve) {
    // Both counts start at -1, so the first real pair is written. They are remembered even when no
    // text is linked, so one linked later stays unwritten until a count changes.
    if (bulletsLeft == left_ && reserve == reserve_) return;
    left_ = bulletsLeft;
    reserve_ = reserve;
    const std::string s = std::to_string(bulletsLeft) + " / " + std::to_string(reserve);
    if (Text* t = ammoText1.get()) t->setText(s);
    if (Text* t = ammoText2.get()) t->setText(s);
}

void AmmoReadout::show(bool visible) {
    shown_ = visible;
    if (Text* t = ammoText1.get()) t->gameObject().setActive(visible);
    if (Text* t = ammoText2.get()) t->gameObject().setActive(visible);
}

}  // namespace platform
