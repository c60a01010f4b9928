#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Graphic.hpp"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };

const std::vector<std::pair<const char*, TextAnchor>>& enumNames(TextAnchor);
const std::vector<std::pair<const char*, FontStyle>>& enumNames(FontStyle);

// A label. Lines break at '\n' only; the backend draws each line at the alignment within the
// rectangle. Texts take no pointer hits unless raycastTarget is set.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 36;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;

    Text() { raycastTarget = false; }
    static void describe(TypeBuilder<Text>& t);

    // Size of a block of text in canvas units. The backend installs a measurer with real glyph
    // metrics; until then an approximation is used (0.55 em per character, 0.6 in bold; lines
    // 1.2 em apart).
    using Measurer = std::function<Vec2(const std::string& text, int fontSize, FontStyle style)>;
    static void setMeasurer(Measurer m);
    static Vec2 measure(const std::string& text, int fontSize, FontStyle style, float lineSpacing = 1.0f);

    float preferredWidth() const { return measure(text, fontSize, fontStyle, lineSpacing).x; }
    float preferredHeight() const { return measure(text, fontSize, fontStyle, lineSpacing).y; }
    // Bottom-left corner of the text block inside the rectangle (local space, relative to the
    // pivot), placed by the alignment.
    Vec2 blockOrigin() const;
    // Horizontal and vertical placement of the alignment: 0 left/bottom, 0.5 centre, 1 right/top.
    static Vec2 alignmentFactors(TextAnchor a);

    // Sets the text from a number (counters on the HUD).
    void setText(std::string t) { text = std::move(t); }
};

}  // namespace platform
