#pragma once
// Makes corpse models fall differently: one of five death clips, drawn each time it is enabled.
#include <array>
#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class KilledAnimationDifferent : public platform::Behaviour {
public:
    static constexpr std::array<std::string_view, 5> kClips = {
        "death_from_back_headshot", "DeathBackwards", "DeathByBlowInTheStomach", "DeathSlow", "DeathWithHeadFall"};

    int randomNum = 0;

    void onEnable() override;

    static void describe(platform::TypeBuilder<KilledAnimationDifferent>& t);
};
