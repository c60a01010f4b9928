#pragma once
// The five-star rating dialog of the level-complete panel, and the three-button rate dialog of
// the menus. A rating given, or "never" in either dialog, silences both for good.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Text;
}

namespace Sniper {

struct RatePrompt {
    static inline const std::string kRatedByUser = "RatedByUser";
    static inline const std::string kRateUs = "RateUs";
    // Whether a rating prompt may show: only on a completed level, and never once silenced.
    static bool mayShow(bool levelCompleted);
    static bool silenced();
    // The player rated or said never: both dialogs stay away from now on.
    static void silence();
};

class RateSystem : public platform::Behaviour {
public:
    std::string ClickedStar = "star", UnclickedStar = "ring_thin";
    platform::Ref<platform::Text> contentText;
    int starsRated = 0;
    platform::Ref<platform::GameObject> Stars, RateUsBox, ThanksBox, SubmitButton;
    std::string gameName = "LONGSHOT";

    static void describe(platform::TypeBuilder<RateSystem>& t);

    void onEnable() override;
    void onDisable() override;
    void starCliked(int stars);
    void RateUsSubmit();
    void NeverClicked();
    void ButtonSound();
    void Close();  // not now, or done after the thanks: hides the dialog until its next time
    // Whether a submitted rating opens the store page.
    static bool opensStore(int stars) { return stars > 3; }

private:
    void drawStars();
};

class RateUs : public platform::Behaviour {
public:
    static inline const std::string kRateCount = "RateCount";
    static void describe(platform::TypeBuilder<RateUs>& t);
    // Counts a visit of the menu; true on the third, sixth, ... visit while the player has
    // neither rated nor said never.
    static bool visitDue();
    void RateUsClicked();
    void NotNowClicked();
    void NeverClicked();

private:
    void close();
};

}  // namespace Sniper
