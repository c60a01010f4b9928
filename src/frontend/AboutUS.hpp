#pragma once
// The template's about page: its buttons raise one event with their index for the screen router;
// its link buttons open the maker's pages by their names in the game's link configuration.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class AboutUS : public platform::Behaviour {
public:
    static inline platform::Event<int> onAUbuttonclick;

    // Link names for btnAction: 0..3 the four social pages, 4 the privacy policy.
    std::vector<std::string> links{"facebookPage", "twitterPage", "instagramPage", "videoPage", "privacyPolicy"};

    static void describe(platform::TypeBuilder<AboutUS>& t);
    void buttonClick(int index);
    void btnAction(int index);
    // The link name btnAction opens for an index; empty for none.
    std::string linkFor(int index) const;
};
