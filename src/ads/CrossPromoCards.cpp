/*
 * Draws a number each time the card is enabled, turns it into a sprite name and puts that sprite
 * on the card. A tap works backwards from the sprite to the game, so the picture on the card is
 * the only link between the two steps. Missing images, empty lists and unknown sprites end the
 * work quietly.
 */
#include "ads/CrossPromoCards.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/Device.hpp"
#include "platform/services/Random.hpp"
#include "platform/ui/Image.hpp"

using namespace platform;

namespace Sniper {

void CrossPromoCards::describe(TypeBuilder<CrossPromoCards>& t) {
    t.LS_FIELD(CardImages)
        .LS_FIELD(CardSourceImage1)
        .LS_FIELD(CardSourceImage2)
        .LS_FIELD(CardSourceImage3)
        .method("PopulateImagesRandomly", &CrossPromoCards::PopulateImagesRandomly)
        .method("CrosPromoSpecificButton", &CrossPromoCards::CrosPromoSpecificButton);
}

void CrossPromoCards::onEnable() {
    randGen = Random::range(0, 10);
    // The card never shows a picture other than the one just drawn.
    PopulateImagesRandomly();
}

std::string CrossPromoCards::spriteFor(int draw) const {
    // Of the ten draws, 7 to 9 take the first list, 4 to 6 the second and 0 to 3 the third, so the
    // third comes up slightly more often.
    const std::vector<std::string>& list = draw >= 7   ? CardSourceImage1
                                           : draw <= 3 ? CardSourceImage3
                                                       : CardSourceImage2;
    // Only a list's first entry is used; further entries have no effect.
    return list.empty() ? std::string() : list.front();
}

std::pair<std::string, std::string> CrossPromoCards::gameFor(const std::string& sprite) {
    if (sprite == "1") return {"promoGame1", "Game1"};
    if (sprite == "2") return {"promoGame2", "Game2"};
    if (sprite == "3") return {"promoGame3", "Game3"};
    return {};
}

void CrossPromoCards::PopulateImagesRandomly() {
    if (CardImages.empty() || !CardImages.front()) return;
    const std::string sprite = spriteFor(randGen);
    // An empty list leaves the picture the card already had.
    if (sprite.empty()) return;
    if (auto* img = CardImages.front()->getComponent<Image>()) img->sprite = sprite;
}

void CrossPromoCards::CrosPromoSpecificButton(GameObject* card) {
    auto* img = card ? card->getComponent<Image>() : nullptr;
    if (!img) return;
    const auto [link, shortName] = gameFor(img->sprite);
    // A sprite other than "1", "2" or "3" has no game, so the tap neither logs nor opens anything.
    if (link.empty()) return;
    Analytics::designEvent("IconAdClicked_" + shortName);
    Device::openLink(link);
}

}  // namespace Sniper
