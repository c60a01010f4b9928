#pragma once
// Rides on the scope overlay: breathing in and no banner while the scope is up.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class ScopeBanner : public platform::Behaviour {
public:
    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<ScopeBanner>&) {}
};
