/*
 * Runs tweens on interface components through a real engine and reads the component fields back.
 * In the first case linear easing and quarter-second frames make the halfway values plain averages
 * of start and end. The second case reaches the tweens through the object that owns the
 * components, not through the components themselves.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

TEST(InterfaceTweens, DriveAnchoredPositionFillAlphaAndColour) {
    Engine engine;
    GameObject& banner = engine.createObject("Banner");
    auto& rect = banner.addComponent<RectTransform>();
    auto& image = banner.addComponent<Image>();
    GameObject& label = engine.createObject("Label", &banner.transform());
    auto& text = label.addComponent<Text>();
    auto& group = banner.addComponent<CanvasGroup>();
    image.fillAmount = 0.0f;
    text.color = Color(1, 0, 0, 1);

    Tweens::anchorPos(rect, {200, -40}, 1.0f).setEase(Ease::Linear);
    Tweens::fillAmount(image, 1.0f, 1.0f).setEase(Ease::Linear);
    Tweens::fade(text, 0.0f, 1.0f).setEase(Ease::Linear);
    // Runs on unscaled time, but the clock is at scale 1 here, so it keeps pace with the other
    // tweens.
    Tweens::fade(group, 0.0f, 1.0f).setEase(Ease::Linear).setUpdate(true);
    Tweens::color(image, Color(0, 0, 1, 0.5f), 1.0f).setEase(Ease::Linear);
    engine.runFor(0.5, 0.25);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, -20.0f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(text.color.a, 0.5f);
    EXPECT_FLOAT_EQ(text.color.r, 1.0f) << "a fade keeps the hue";
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(image.color.r, 0.5f);  // from white
    EXPECT_FLOAT_EQ(image.color.b, 1.0f);
    // Alpha moves along with the hue: halfway from 1 to 0.5 is 0.75.
    EXPECT_FLOAT_EQ(image.color.a, 0.75f);
    engine.runFor(0.5, 0.25);
    EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST(InterfaceTweens, KillingTheObjectStopsTweensOfItsComponents) {
    Engine engine;
    GameObject& panel = engine.createObject("Panel");
    auto& image = panel.addComponent<Image>();
    auto& group = panel.addComponent<CanvasGroup>();
    Tween a = Tweens::fade(image, 0.0f, 1.0f);
    Tween b = Tweens::fade(group, 0.0f, 1.0f);
    engine.runFor(0.25, 0.25);
    // Passing true finishes the tweens instead of stopping them a quarter of a second in, so both
    // alphas land on 0.
    EXPECT_EQ(Tweens::kill(panel, true), 2);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
}
