/*
 * Keeps the player's coin, experience and kill totals, mirrored in three places: a member, the
 * stored settings and a label. The three setters write all of them and save at once, so totals
 * should be changed through them. Enabling the header reloads the totals from the settings, and
 * the button handlers open or close its dialogs.
 */
#include "mission/HeaderFooter.hpp"

#include <string>

#include "audio/SoundManager.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "util/Saturating.hpp"

using namespace platform;
using SingleSceneTemplate::Constants;

void HeaderFooter::describe(TypeBuilder<HeaderFooter>& t) {
    t.LS_FIELD(coinsText)
        .LS_FIELD(xpText)
        .LS_FIELD(killsText)
        .LS_FIELD(settings)
        .LS_FIELD(coinDialog)
        .method("AddCoins", &HeaderFooter::AddCoins)
        .method("SettingsButtonClicked", &HeaderFooter::SettingsButtonClicked)
        .method("MoreCashButtonClicked", &HeaderFooter::MoreCashButtonClicked)
        .method("CloseCoinDialog", &HeaderFooter::CloseCoinDialog);
}

void HeaderFooter::TotalCoins(int value) {
    totalCoins = value;
    StoredSettings::setInt(Constants::coins, value);
    StoredSettings::save();
    if (auto* t = coinsText.get()) t->text = std::to_string(value);
}

void HeaderFooter::TotalXps(int value) {
    totalXPs = value;
    StoredSettings::setInt(Constants::xp, value);
    StoredSettings::save();
    if (auto* t = xpText.get()) t->text = std::to_string(value);
}

void HeaderFooter::TotalKills(int value) {
    totalKills = value;
    StoredSettings::setInt(Constants::kills, value);
    StoredSettings::save();
    if (auto* t = killsText.get()) t->text = std::to_string(value);
}

// Adds to the total in memory, which onEnable must have loaded first; 250 coins plus 50 stores and
// shows 300. The sum stops at the int limit instead of wrapping to a negative balance.
void HeaderFooter::AddCoins(int amount) { TotalCoins(util::saturatingAdd(totalCoins, amount)); }

void HeaderFooter::onEnable() {
    // The first header enabled keeps the instance until it is destroyed; later ones do not replace
    // it.
    if (!Instance) Instance = this;
    // Loading through the setters also fills the labels. A total never stored starts at 0, and
    // that 0 is written back.
    TotalCoins(StoredSettings::getInt(Constants::coins, 0));
    TotalXps(StoredSettings::getInt(Constants::xp, 0));
    TotalKills(StoredSettings::getInt(Constants::kills, 0));
}

void HeaderFooter::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void HeaderFooter::SettingsButtonClicked() {
    SoundManager::PlayFX(FX::ButtonClick);
    if (auto* s = settings.get()) s->setActive(true);
}

void HeaderFooter::MoreCashButtonClicked() {
    SoundManager::PlayFX(FX::ButtonClick);
    if (auto* d = coinDialog.get()) d->setActive(true);
}

void HeaderFooter::CloseCoinDialog() {
    SoundManager::PlayFX(FX::ButtonClick);
    if (auto* d = coinDialog.get()) d->setActive(false);
}
