#pragma once
// The extras over the main menu: the template's own screens (its main menu, the level list, the
// weapon store and the about page), routed by the screen router. The main panel's EXTRAS button
// opens it on the template main menu; its BACK button, or the back key there, closes it. On the
// other screens the back key does what their BACK button does, after closing any dialog that is up.
// While it is open the main menu's exit dialog leaves the back key alone.
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class AboutUS;

namespace SingleSceneTemplate {
class GameManager;
class LevelSelection;
class Store;
}  // namespace SingleSceneTemplate

class TemplateLayer : public platform::Behaviour {
public:
    platform::Ref<SingleSceneTemplate::GameManager> router;
    platform::Ref<SingleSceneTemplate::LevelSelection> levelSelection;
    platform::Ref<SingleSceneTemplate::Store> store;
    platform::Ref<::AboutUS> aboutUS;
    // Dialogs of the layer: the back key closes the one that is up before it leaves a screen.
    std::vector<platform::Ref<platform::GameObject>> dialogs;

    static void describe(platform::TypeBuilder<TemplateLayer>& t);

    // Shows the layer (this component's object) on the template main menu.
    void Open();
    // Hides the layer and its dialogs; the main menu is in front again.
    void Close();
    bool isOpen() const;

    // True while a layer is open, and on the frame one was closed by the back key: the key
    // press belongs to the layer then, not to the menu below.
    static bool ownsBackKey();

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    platform::Subscription mainMenu_, live_;
    static inline int open_ = 0;
    static inline int64_t closedOnFrame_ = -1;
    bool closeDialog();
};
