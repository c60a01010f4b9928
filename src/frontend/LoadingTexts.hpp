/*
 * Declares a behaviour that takes a text component and a list of strings from the scene and, from
 * start(), runs through the list once in order.
 */
#pragma once
// Shows the loading hints one after another.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Text.hpp"

class LoadingTexts : public platform::Behaviour {
public:
    static constexpr float kSecondsPerText = 0.5f;

    platform::Ref<platform::Text> LoadingComponent;
    std::vector<std::string> LoadingText;

    void start() override;

    static void describe(platform::TypeBuilder<LoadingTexts>& t);

private:
    platform::Routine cycle();
};
