/*
 * Shows an interstitial when one of the two methods registered by name in describe is called, and
 * after a level end also decides whether the rate dialog is up.
 */
#include "ads/AdsCallerAfterAnims.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;

void AdsCallerAfterAnims::describe(TypeBuilder<AdsCallerAfterAnims>& t) {
    t.LS_FIELD(rateUsDialog)
        .LS_FIELD(LevelComplete)
        .method("PauseAdCall", &AdsCallerAfterAnims::PauseAdCall)
        .method("CompFailAdCall", &AdsCallerAfterAnims::CompFailAdCall);
}

void AdsCallerAfterAnims::PauseAdCall() { VornAdSdkHelper::ShowInterstitial(VornAdSdkHelper::kInterstitialPause); }

void AdsCallerAfterAnims::CompFailAdCall() {
    VornAdSdkHelper::ShowInterstitial(VornAdSdkHelper::kInterstitialLevelEnd);
    // Without an active level-complete panel, as after a failed level, the dialog keeps the state
    // it had.
    if (!LevelComplete || !LevelComplete->activeInHierarchy() || !rateUsDialog) return;
    // A currentLevelNumber of 2 gives 3 % 3 == 0 and qualifies; 3 and 4 do not.
    const bool thirdLevel = (SessionManager::currentLevelNumber + 1) % 3 == 0;
    const bool notRated = StoredSettings::getInt(kRatedByUser, 0) == 0;
    // Also written when false, which hides a dialog left active earlier.
    rateUsDialog->setActive(thirdLevel && notRated);
}
