/*
 * Checks the back key on each update and uses the dialog object's own active flag as the open
 * state, so there is no second flag to keep in step.
 */
#include "frontend/ExitDialog.hpp"

#include "audio/SniperSoundManager.hpp"
#include "frontend/TemplateLayer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/AdService.hpp"
#include "platform/ui/Input.hpp"

using namespace platform;

void ExitDialog::describe(TypeBuilder<ExitDialog>& t) {
    t.method("OnClick_Yes", &ExitDialog::OnClick_Yes).method("OnClick_No", &ExitDialog::OnClick_No);
}

GameObject* ExitDialog::dialog() const {
    Transform* c = transform().child(0);
    // Null when the object has no children; the callers test for that.
    return c ? &c->gameObject() : nullptr;
}

bool ExitDialog::showing() const {
    GameObject* d = dialog();
    return d && d->activeSelf();
}

void ExitDialog::update() {
    // While the template layer owns the back key, the press is left to it.
    if (!Input::backPressed() || TemplateLayer::ownsBackKey()) return;
    GameObject* d = dialog();
    if (!d) return;
    if (d->activeSelf()) {
        d->setActive(false);
        return;
    }
    // Requested only on the way to opening; a press that closes the dialog has already returned.
    AdService::instance().showInterstitial(0);
    d->setActive(true);
}

void ExitDialog::OnClick_Yes() { Engine::current().requestQuit(); }

void ExitDialog::OnClick_No() {
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
    if (GameObject* d = dialog()) d->setActive(false);
}
