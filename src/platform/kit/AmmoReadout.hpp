#pragma once
// The ammunition counter of the first-person HUD: the bullets in the magazine and the reserve,
// written into two texts (the readout and its drop shadow).
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class Text;

class AmmoReadout : public Behaviour {
public:
    Ref<Text> ammoText1;
    Ref<Text> ammoText2;
    float horizontalOffset = 0.0f;  // the weapon may shift the readout (melee weapons show none)
    float verticalOffset = 0.0f;

    static void describe(TypeBuilder<AmmoReadout>& t);

    // Writes "left / reserve" into both texts; unchanged values write nothing.
    void setAmmo(int bulletsLeft, int reserve);
    // Shows or hides both texts.
    void show(bool visible);
    bool shown() const { return shown_; }
    int bulletsLeft() const { return left_; }
    int reserve() const { return reserve_; }

private:
    int left_ = -1;
    int reserve_ = -1;
    bool shown_ = true;
};

}  // namespace platform
