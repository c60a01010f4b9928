/*
 * Shows the current level's objective when the pause panel is enabled, swaps the ad banner to the
 * panel placement while it stays enabled, and forwards button presses to the subscribers of a
 * static event.
 */
#include "mission/PauseScrene.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "mission/TextWrap.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void PauseScrene::describe(TypeBuilder<PauseScrene>& t) {
    t.LS_FIELD(pauseText).LS_FIELD(gpText).method("buttonClick", &PauseScrene::buttonClick);
}

void PauseScrene::onEnable() {
    if (auto* text = pauseText.get()) {
        const LevelData* data = LevelData::Instance();
        const Level* level = data ? data->levelAtGlobal(SessionManager::currentLevelNumber) : nullptr;
        TextWrap::set(*text, level ? level->objective : "");
    }
    // Whatever banner is up is taken down before the panel one is requested; onDisable hides that
    // one and requests no other.
    VornAdSdkHelper::HideBanner();
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerPanels);
}

void PauseScrene::onDisable() { VornAdSdkHelper::HideBanner(); }

void PauseScrene::buttonClick(GameObject* button) {
    if (onPausebuttonclick.hasSubscribers()) onPausebuttonclick.raise(button);
}
