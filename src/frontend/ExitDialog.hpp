#pragma once
// The back key (Esc on the desktop) opens the exit dialog, its first child; the back key again,
// or NO, closes it; YES quits.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class ExitDialog : public platform::Behaviour {
public:
    static void describe(platform::TypeBuilder<ExitDialog>& t);

    void update() override;
    bool showing() const;
    void OnClick_Yes();
    void OnClick_No();

private:
    platform::GameObject* dialog() const;
};
