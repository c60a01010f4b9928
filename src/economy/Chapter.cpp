/*
 * Works out which chapters and level cards are open and how they look, and runs the
 * level-selection buttons. The ChapterRules functions depend only on the counts passed to them.
 * LevelUnlock reads the stored "LevelsUnlocked" when enabled and keeps the newest button's index
 * in val, which lateUpdate and onDisable then rely on.
 */
#include "economy/Chapter.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollRect.hpp"

using namespace platform;

namespace Sniper {

int ChapterRules::firstGlobalLevel(int k, const std::vector<int>& chapterSizes) {
    // Summed in 64 bits and capped on return, so the total cannot overflow. Sizes {10, 8, 12} with
    // k = 2 give 18; a negative size counts as 0.
    int64_t g = 0;
    for (int c = 0; c < k && c < static_cast<int>(chapterSizes.size()); ++c)
        g += std::max(0, chapterSizes[static_cast<size_t>(c)]);
    return static_cast<int>(std::min<int64_t>(g, INT32_MAX));
}

bool ChapterRules::chapterOpen(int k, int levelsUnlocked, const std::vector<int>& chapterSizes) {
    if (k <= 0) return k == 0;
    if (k >= static_cast<int>(chapterSizes.size())) return false;
    // With sizes {10, 8}, chapter 1 opens when levelsUnlocked reaches 10.
    return levelsUnlocked >= firstGlobalLevel(k, chapterSizes);
}

std::string ChapterRules::levelLabel(int l) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "LEVEL %02d", l + 1);
    return buf;
}

ChapterRules::CardLook ChapterRules::cardLook(int l, int unlocked) {
    CardLook look;
    // With 3 unlocked, cards 0 and 1 are passed, card 1 also pulses, card 2 is open but not
    // passed, and card 3 on are locked.
    look.locked = l >= unlocked;
    look.passed = l + 1 < unlocked;
    look.pulsing = unlocked == l + 2;
    return look;
}

std::optional<int> ChapterRules::selectionOnOpen(int unlocked, int cardCount) {
    // Turns a count into an index: 12 unlocked of 10 cards selects card 9, and 0 unlocked selects
    // none.
    const int card = std::min(unlocked, cardCount) - 1;
    if (card < 0) return std::nullopt;
    return card;
}

int ChapterRules::countUnlocked(const std::vector<bool>& comingSoon, int storedUnlocked) {
    int n = 0;
    // A placeholder still uses up its position: {false, true, false} with a stored count of 2
    // gives 1.
    for (size_t i = 0; i < comingSoon.size(); ++i)
        if (!comingSoon[i] && static_cast<int>(i) < storedUnlocked) ++n;
    return n;
}

void Chapter::describe(TypeBuilder<Chapter>& t) {
    t.LS_FIELD(readyToUnlock)
        .LS_FIELD(starsEarned)
        .LS_FIELD(starsRequired)
        .LS_FIELD(isComingSoon)
        .LS_FIELD(chapterHeadingText)
        .LS_FIELD(chapterSideBar)
        .LS_FIELD(scrollRect)
        .LS_FIELD(chapterObject)
        .LS_FIELD(chapterButton)
        .LS_FIELD(levelCards);
}

GameObject* LevelCard::child(int index) const {
    // Must come before the cast, which would turn a negative index into a huge one.
    if (index < 0) return nullptr;
    Transform* c = transform().child(static_cast<size_t>(index));
    return c ? &c->gameObject() : nullptr;
}

GameObject* LevelCard::lastChild() const {
    const size_t n = transform().childCount();
    return n ? &transform().child(n - 1)->gameObject() : nullptr;
}

void LevelCard::setHighlighted(bool on) const {
    if (GameObject* h = child(2)) h->setActive(on);
}

void LevelCard::describe(TypeBuilder<LevelCard>& t) {
    t.LS_FIELD(requiredWeaponNumber)
        .LS_FIELD(requiredAmmoUpgradeNumber)
        .LS_FIELD(requiredBodyUpgradeNumber)
        .LS_FIELD(requiredMuzzleUpgradeNumber)
        .LS_FIELD(requiredScopeUpgradeNumber)
        .LS_FIELD(levelMainObjective)
        .LS_FIELD(oneStarObjective)
        .LS_FIELD(oneStarObjectiveAmount)
        .LS_FIELD(twoStarObjective)
        .LS_FIELD(twoStarObjectiveAmount)
        .LS_FIELD(threeStarObjective)
        .LS_FIELD(threeStarObjectiveAmount)
        .LS_FIELD(coinsReward)
        .LS_FIELD(gemsReward)
        .LS_FIELD(userLevelReward);
}

int LevelUnlock::newestButton(int levelsUnlocked, int buttonCount) {
    if (buttonCount <= 0 || levelsUnlocked < 0) return -1;
    // The stored value serves directly as an index, so 0 means the first button. With 10 buttons,
    // 3 gives 3 and 25 gives 9.
    return std::min(levelsUnlocked, buttonCount - 1);
}

void LevelUnlock::describe(TypeBuilder<LevelUnlock>& t) {
    t.LS_FIELD(levelCards).LS_FIELD(sunburstEffect).LS_FIELD(val);
}

void LevelUnlock::onEnable() {
    const int unlocked = StoredSettings::getInt("LevelsUnlocked", 0);
    const int n = static_cast<int>(levelCards.size());
    // Inclusive for the same reason: a value of 0 still enables the first button. Buttons beyond
    // it are left as they were.
    for (int i = 0; i <= unlocked && i < n; ++i)
        if (Button* b = levelCards[static_cast<size_t>(i)].get()) b->setInteractable(true);
    val = newestButton(unlocked, n);
    if (val < 0) return;
    if (Button* b = levelCards[static_cast<size_t>(val)].get()) {
        Transform* t = &b->transform();
        pulse_ =
            Tweens::scale(*t, 0.9f, 1.0f).setLoops(4, LoopType::Yoyo).onComplete([t] { t->setLocalScale(Vec3(1.0f)); });
    }
}

void LevelUnlock::onDisable() {
    // Stopping in mid-pulse would leave the button shrunk, so its scale is put back to 1 after the
    // kill.
    pulse_.kill();
    if (val >= 0 && val < static_cast<int>(levelCards.size()))
        if (Button* b = levelCards[static_cast<size_t>(val)].get()) b->transform().setLocalScale(Vec3(1.0f));
}

void LevelUnlock::lateUpdate() {
    // The position is copied again each frame, so the effect stays on a button that moves.
    if (!sunburstEffect || val < 0 || val >= static_cast<int>(levelCards.size())) return;
    if (Button* b = levelCards[static_cast<size_t>(val)].get())
        sunburstEffect->transform().setPosition(b->transform().position());
}

void LevelUnlock::HighlightButton(GameObject* button) {
    // Clears the highlight on each card before setting one, so the previous choice does not stay
    // lit. A null button just clears them.
    for (auto& ref : levelCards)
        if (Button* b = ref.get())
            if (Transform* h = b->transform().child(2)) h->gameObject().setActive(false);
    if (button)
        if (Transform* h = button->transform().child(2)) h->gameObject().setActive(true);
}

}  // namespace Sniper
