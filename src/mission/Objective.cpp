/*
 * Settles a finished mission through Constants: points and coins are added, the better star result
 * is kept and the next level may open. Enabling reads the chapter and zeroes the stars, so stars
 * must be set after that and before the payout, which happens once per object. The display helpers
 * run as routines and test their target again after each wait.
 */
#include "mission/Objective.hpp"

#include <string>

#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "mission/LevelData.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Device.hpp"
#include "platform/time/Time.hpp"
#include "util/Saturating.hpp"

using namespace platform;

namespace Sniper {

void Objective::describe(TypeBuilder<Objective>& t) {
    t.LS_FIELD(currentChapter)
        .LS_FIELD(earnedStarsCount)
        .method("OnLevelComplete", &Objective::OnLevelComplete)
        .method("OnNextPressed", &Objective::OnNextPressed)
        .method("WatchVideoToDoubleCoins", &Objective::WatchVideoToDoubleCoins)
        .method("WatchVideoToGetArrows", &Objective::WatchVideoToGetArrows)
        .method("WatchVideoToRevivePlayer", &Objective::WatchVideoToRevivePlayer)
        .method("ObjectDisabler", &Objective::ObjectDisabler)
        .method("ShotEffect", &Objective::ShotEffect);
}

void Objective::onEnable() {
    instance = this;
    currentChapter = Constants::GetCurrentChapter();
    earnedStarsCount = 0;
}

void Objective::onDestroy() {
    // Cleared only while it still points here, so an Objective enabled before this one is
    // destroyed keeps its place.
    if (instance.get() == this) instance = nullptr;
}

void Objective::OnLevelComplete() {
    if (rewardPaid_) return;
    rewardPaid_ = true;
    const int selected = Constants::GetCurrentLevelSelected();
    Constants::AddUserPoints(Constants::GetLevelCardUserLevel(selected));
    // The sum saturates, so a very large balance stops at the limit instead of wrapping round.
    Constants::SetCoins(util::saturatingAdd(Constants::GetCoins(), LevelData::SelectedLevel().rewardCoins));
    // A replay can only improve the record: 3 stored stars survive a result of 2.
    if (Constants::GetLevelCardEarnedStars(currentChapter, selected) < earnedStarsCount)
        Constants::SetLevelCardEarnedStars(currentChapter, selected, earnedStarsCount);
    const int unlocked = Constants::GetUnlockedLevels(currentChapter);
    // Only clearing the newest open level opens another. With 5 unlocked, finishing selection 4
    // makes it 6, while replaying selection 2 changes nothing.
    if (unlocked == selected + 1) Constants::SetUnlockedLevels(currentChapter, unlocked + 1);
    Device::vibrate();
    if (auto* sm = SoundManager::instance.get()) {
        sm->GPStopMusic();
        sm->levelFail_Or_CompleteSound(sm->levelComplete);
    }
}

void Objective::OnNextPressed() { Constants::SetGoToLevelSelection(1); }

void Objective::WatchVideoToDoubleCoins() {
    rewardType = RewardType::DoubleCoins;
    // Doubling means paying the card's reward once more, not doubling the balance: 900 coins with
    // a reward of 200 become 1100.
    Constants::SetCoins(
        util::saturatingAdd(Constants::GetCoins(),
                            Constants::GetLevelCardRewardCoins(currentChapter, Constants::GetCurrentLevelSelected())));
}

void Objective::WatchVideoToGetArrows() { rewardType = RewardType::MoreArrows; }

void Objective::WatchVideoToRevivePlayer() { rewardType = RewardType::RevivePlayer; }

void Objective::ObjectDisabler(GameObject* object) {
    if (auto* sm = SoundManager::instance.get()) sm->buttonClickSound();
    // Normal speed returns before the panel closes. A null object skips the hiding, but the payout
    // is still requested.
    Time::setTimeScale(1.0f);
    if (object) object->setActive(false);
    OnLevelComplete();
}

void Objective::IncrementalDisplay(Text* text, int amount) { startRoutine(countUp(Ref<Text>(text), amount)); }

Routine Objective::countUp(Ref<Text> text, int amount) {
    if (auto* t = text.get()) t->text.clear();
    co_await realSeconds(0.5f);
    // Large amounts count in hundreds, one step a frame: 250 shows 100, 200, 250. Amounts up to
    // 100 count by ones.
    const int step = amount > 100 ? 100 : 1;
    int shown = 0;
    while (shown < amount) {
        shown += step;
        if (auto* t = text.get()) t->text = std::to_string(shown < amount ? shown : amount);
        co_await nextFrame();
    }
    // Needed for zero or negative amounts, which never enter the loop.
    if (auto* t = text.get()) t->text = std::to_string(amount);
}

void Objective::ShotEffect(GameObject* object) { startRoutine(flash(Ref<GameObject>(object))); }

Routine Objective::flash(Ref<GameObject> object) {
    if (auto* o = object.get()) o->setActive(true);
    co_await realSeconds(1.0f);
    if (auto* o = object.get()) o->setActive(false);
}

int Objective::GetUpgradeIndex(int upgrade, int weapon) const {
    return Constants::GetWeaponNextUpgrade(upgrade, weapon);
}

}  // namespace Sniper
