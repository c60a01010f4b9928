/*
 * Runs two separate rating dialogs that share their "do not ask again" state through RatePrompt's
 * stored keys. RateSystem starts clean on enable, takes a star tap, then a submit that swaps the
 * rating box for the thanks box, and puts the boxes back on disable. RateUs has no stars: visitDue
 * counts menu visits and says when it is due, and its buttons store the answer and close it.
 */
#include "ads/RateSystem.hpp"

#include <algorithm>

#include "audio/SniperSoundManager.hpp"
#include "audio/SoundManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Device.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

namespace Sniper {

namespace {
void menuClick() {
    // Inside this namespace the name means Sniper::SoundManager; RateUs below plays its click
    // through the global ::SoundManager, a different class.
    if (auto* sm = SoundManager::instance.get()) sm->buttonClickSound();
}
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

bool RatePrompt::silenced() {
    // Either key is enough. The default of 0 means a player with nothing stored can still be
    // asked.
    return StoredSettings::getInt(kRatedByUser, 0) == 1 || StoredSettings::getInt(kRateUs, 0) == 1;
}

bool RatePrompt::mayShow(bool levelCompleted) { return levelCompleted && !silenced(); }

void RatePrompt::silence() {
    // Both keys: each dialog's readers look at their own.
    StoredSettings::setInt(kRatedByUser, 1);
    StoredSettings::setInt(kRateUs, 1);
    // Saved at once, so the answer does not depend on a later save.
    StoredSettings::save();
}

void RateSystem::describe(TypeBuilder<RateSystem>& t) {
    t.LS_FIELD(ClickedStar)
        .LS_FIELD(UnclickedStar)
        .LS_FIELD(contentText)
        .LS_FIELD(Stars)
        .LS_FIELD(RateUsBox)
        .LS_FIELD(ThanksBox)
        .LS_FIELD(SubmitButton)
        .LS_FIELD(gameName)
        .method("starCliked", &RateSystem::starCliked)
        .method("RateUsSubmit", &RateSystem::RateUsSubmit)
        .method("NeverClicked", &RateSystem::NeverClicked)
        .method("ButtonSound", &RateSystem::ButtonSound)
        .method("Close", &RateSystem::Close);
}

void RateSystem::onEnable() {
    starsRated = 0;
    drawStars();
    if (Text* t = contentText.get()) t->setText(gameName);
    // Submit stays hidden until a star is tapped, so an untouched dialog offers no rating to send.
    setActive(SubmitButton, false);
}

void RateSystem::onDisable() {
    // Undoes the swap made by RateUsSubmit; otherwise the next opening would start on the thanks
    // box.
    setActive(RateUsBox, true);
    setActive(ThanksBox, false);
}

void RateSystem::drawStars() {
    GameObject* stars = Stars.get();
    if (!stars) return;
    // Paints at most five children and copes with fewer. With starsRated at 3, children 0, 1 and 2
    // get the clicked sprite and the rest the unclicked one.
    const int n = static_cast<int>(std::min<size_t>(5, stars->transform().childCount()));
    for (int i = 0; i < n; ++i)
        if (auto* img = stars->transform().child(i)->gameObject().getComponent<Image>())
            img->sprite = i < starsRated ? ClickedStar : UnclickedStar;
}

void RateSystem::starCliked(int stars) {
    menuClick();
    setActive(SubmitButton, true);
    // The number comes from the caller, so it is held to 0 to 5: a 7 becomes 5.
    starsRated = std::clamp(stars, 0, 5);
    drawStars();
}

void RateSystem::RateUsSubmit() {
    menuClick();
    // Any submitted rating silences the prompts, while only 4 or 5 stars go on to the store.
    RatePrompt::silence();
    if (opensStore(starsRated)) Device::openLink("rateGame");
    setActive(RateUsBox, false);
    setActive(ThanksBox, true);
}

void RateSystem::Close() {
    menuClick();
    // Nothing is stored here, so closing without a submit leaves the prompt free to return.
    gameObject().setActive(false);
}

void RateSystem::NeverClicked() {
    menuClick();
    RatePrompt::silence();
    gameObject().setActive(false);
}

void RateSystem::ButtonSound() { menuClick(); }

void RateUs::describe(TypeBuilder<RateUs>& t) {
    t.method("RateUsClicked", &RateUs::RateUsClicked)
        .method("NotNowClicked", &RateUs::NotNowClicked)
        .method("NeverClicked", &RateUs::NeverClicked);
}

bool RateUs::visitDue() {
    // Visits after the player has answered are not counted.
    if (RatePrompt::silenced()) return false;
    // A missing, zero or negative count starts at 1. The first visit stores 2 and the second 3,
    // both returning false; the third reads 3, stores 4 and returns true.
    const int visit = std::max(StoredSettings::getInt(kRateCount, 1), 1);
    StoredSettings::setInt(kRateCount, visit + 1);
    StoredSettings::save();
    return visit % 3 == 0;
}

void RateUs::close() { gameObject().setActive(false); }

void RateUs::RateUsClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    RatePrompt::silence();
    Device::openLink("rateGame");
    close();
}

void RateUs::NotNowClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    // The keys stay untouched, so visitDue can bring the dialog back three counted visits later.
    close();
}

void RateUs::NeverClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    RatePrompt::silence();
    close();
}

}  // namespace Sniper
