/*
 * Runs the result screens at the end of a mission. showLevelComplete adds the mission's coins, XP
 * and kills to the totals in HeaderFooter, so it has to run once per completed mission: a second
 * call would add them again. The button handlers first pass resultActionAllowed, then either move
 * the stored selection on and set SessionManager::loadingSceneIndex, or raise OnLevelEndBtnEvent
 * for whoever listens. The scene objects and singletons used here are checked for null, so a
 * screen lacking some of them still does the rest.
 */
#include "mission/LevelCompleteFail.hpp"

#include <string>

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SoundManager.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/Objective.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "util/Saturating.hpp"

using namespace platform;
using Sniper::Constants;
using Economy = SingleSceneTemplate::EconomyManager;
using Scene = SingleSceneTemplate::Constants::SceneNameEnum;

void LevelCompleteFail::describe(TypeBuilder<LevelCompleteFail>& t) {
    t.LS_FIELD(txt_failHint)
        .LS_FIELD(NativeAd)
        .LS_FIELD(normalButtons)
        .LS_FIELD(RewardObject)
        .LS_FIELD(RewardAnim)
        .LS_FIELD(RewardAmount)
        .method("showLevelComplete", &LevelCompleteFail::showLevelComplete)
        .method("showLevelFail", &LevelCompleteFail::showLevelFail)
        .method("UpdateReward", &LevelCompleteFail::UpdateReward)
        .method("OnNextPressed", &LevelCompleteFail::OnNextPressed)
        .method("LevelCompleteFail_ButtonAction", &LevelCompleteFail::LevelCompleteFail_ButtonAction);
}

// The panel banner takes the place of the gameplay one while this screen is enabled; onDisable
// swaps them back, so the two methods must stay mirrored.
void LevelCompleteFail::onEnable() {
    VornAdSdkHelper::HideBanner();
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerPanels);
}

void LevelCompleteFail::onDisable() {
    VornAdSdkHelper::HideBanner();
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerGameplay);
}

void LevelCompleteFail::showLevelComplete() {
    // For the rate prompt rule below, n = 2, 5 and 8 give (n + 1) % 3 == 0, while 3 and 4 do not.
    const int n = SessionManager::currentLevelNumber;
    // Every third level a player who has not rated gets the rate prompt in place of the panel.
    const bool ratePromptLevel = (n + 1) % 3 == 0 && StoredSettings::getInt("RatedByUser", 0) == 0;
    if (auto* ad = NativeAd.get()) ad->setActive(!ratePromptLevel);
    if (n == 3) StoredSettings::setInt("Weapon_Buy_Tutorial", 1);
    if (auto* objective = Sniper::Objective::instance.get())
        objective->OnLevelComplete();
    else
        Log::warning("level complete: no Objective in the scene; no reward paid");
    SoundManager::PlayFX(FX::LevelComplete);
    // The label shows the catalogue's reward, while the header below is credited with
    // Economy::Coins(n), looked up by level number.
    if (auto* t = RewardAmount.get()) t->text = std::to_string(LevelData::SelectedLevel().rewardCoins);
    // Saturating sums keep a total near the int limit from wrapping to a negative number. Without
    // a header in the scene the three totals stay as they were.
    if (auto* header = HeaderFooter::Instance.get()) {
        header->TotalCoins(util::saturatingAdd(header->TotalCoins(), Economy::Coins(n)));
        header->TotalXps(util::saturatingAdd(header->TotalXps(), Economy::Xp(n)));
        header->TotalKills(util::saturatingAdd(header->TotalKills(), Economy::KillCount(n)));
    }
    if (auto* b = normalButtons.get()) b->setActive(true);
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    // Tutorial mode is switched off only after a level marked as tutorial, and only while the
    // tutorial does not yet count as seen.
    if (level && level->isTutorial && !Constants::GetTutorialseen()) Constants::SetTutorialMode(0);
}

void LevelCompleteFail::showLevelFail() { SoundManager::PlayFX(FX::LevelFail); }

// Changes only what the panel shows: a reward of 500 becomes 1000 on the label, and no total is
// touched here. Without RewardAnim nothing changes, not even the label.
void LevelCompleteFail::UpdateReward() {
    if (!RewardAnim) {
        Log::info("Reward Update Not Played");
        return;
    }
    if (auto* o = RewardObject.get()) o->setActive(true);
    RewardAnim->setActive(true);
    if (auto* t = RewardAmount.get())
        t->text = std::to_string(util::saturatingMul(LevelData::SelectedLevel().rewardCoins, 2));
}

namespace {
// Must be asked before a handler changes any selection or scene index, since a refusal has to
// leave both untouched. A scene with no GamePlayManager lets the action through.
bool resultActionAllowed() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return !gm || gm->takeResultAction();
}
}  // namespace

// In a chapter of 10 cards, card 2 selects card 3 and loads gameplay directly, card 3 selects card
// 4 but goes to the menu, and card 9 moves to card 0 of the next chapter, also by the menu.
void LevelCompleteFail::OnNextPressed() {
    if (!resultActionAllowed()) return;
    const int c = Constants::GetCurrentChapter();
    const int l = Constants::GetCurrentLevelSelected();
    const int inChapter = Constants::GetLevelsInChapter(c);
    const bool lastOfChapter = l + 1 >= inChapter;  // a stale chapter size never sends the player past its end
    if (!lastOfChapter && l != 3) {
        Constants::SetCurrentLevelSelected(l + 1);
        SessionManager::loadingSceneIndex = Scene::GamePlayScene;
        return;
    }
    // After the fourth card and after a chapter's last card the menu's level selection takes
    // over; it opens on the card that follows, the first of the next chapter after the last.
    const LevelData* data = LevelData::Instance();
    if (!lastOfChapter) {
        Constants::SetCurrentLevelSelected(l + 1);
    } else if (data && c + 1 < data->chapterCount()) {
        // The stored chapter and SessionManager::currentChapter change together, because
        // LevelData::CurrentLevel pairs the session's chapter with the stored card. After the
        // catalogue's last chapter, or with no catalogue, this branch is skipped and the selection
        // stays where it is.
        Constants::SetCurrentChapter(c + 1);
        Constants::SetCurrentLevelSelected(0);
        SessionManager::currentChapter = c + 1;
    }
    if (auto* objective = Sniper::Objective::instance.get())
        objective->OnNextPressed();
    else
        Constants::SetGoToLevelSelection(1);
    SessionManager::loadingSceneIndex = Scene::MM;
}

void LevelCompleteFail::LevelCompleteFail_ButtonAction(GameObject* button) {
    if (!resultActionAllowed()) return;
    if (OnLevelEndBtnEvent.hasSubscribers()) OnLevelEndBtnEvent.raise(button);
}
