/*
 * Passes button taps on through onAUbuttonclick, a static event shared by every instance, and
 * turns link taps into a name from links for Device::openLink.
 */
#include "frontend/AboutUS.hpp"

#include "audio/SoundManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Device.hpp"

using namespace platform;

void AboutUS::describe(TypeBuilder<AboutUS>& t) {
    t.LS_FIELD(links).method("buttonClick", &AboutUS::buttonClick).method("btnAction", &AboutUS::btnAction);
}

void AboutUS::buttonClick(int index) {
    if (onAUbuttonclick.hasSubscribers()) onAUbuttonclick.raise(index);
}

std::string AboutUS::linkFor(int index) const {
    constexpr int kLinkButtons = 5;
    // Both limits apply: index 5 gives an empty name even in a longer list, and index 2 does too
    // if links holds only two names.
    if (index < 0 || index >= kLinkButtons || index >= static_cast<int>(links.size())) return {};
    return links[static_cast<size_t>(index)];
}

void AboutUS::btnAction(int index) {
    SoundManager::PlayFX(FX::ButtonClick);
    const std::string name = linkFor(index);
    if (name.empty()) return;
    // Only addresses of the game's configuration are opened.
    if (!Device::openLink(name)) Log::warning("about page: no link named '" + name + "'");
}
