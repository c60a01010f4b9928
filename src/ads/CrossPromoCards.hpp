#pragma once
// A card advertising one of three other games; tapping it opens that game's page.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace Sniper {

class CrossPromoCards : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> CardImages;
    std::vector<std::string> CardSourceImage1, CardSourceImage2, CardSourceImage3;
    int randGen = 0;

    static void describe(platform::TypeBuilder<CrossPromoCards>& t);
    // The sprite a draw of 0..9 puts on the card ("" when that list is empty).
    std::string spriteFor(int draw) const;
    // The link name and analytics short name of a card sprite "1", "2" or "3"; empty otherwise.
    static std::pair<std::string, std::string> gameFor(const std::string& sprite);

    void onEnable() override;
    void PopulateImagesRandomly();
    void CrosPromoSpecificButton(platform::GameObject* card);
};

}  // namespace Sniper
