#pragma once
// Labels break lines only at '\n'; briefing texts come from the catalogue as one line, so the
// screens break them at spaces to fit their rectangles.
#include <string>

#include "platform/ui/Text.hpp"

struct TextWrap {
    // `value` with line breaks put in at spaces so that no line is wider than `width` canvas units
    // at the label's font. A single word wider than that stays on its own line.
    static std::string fit(const std::string& value, const platform::Text& label, float width);
    // Sets the label's text, fitted to the width of its rectangle.
    static void set(platform::Text& label, const std::string& value);
};
