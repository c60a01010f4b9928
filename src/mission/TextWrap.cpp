/*
 * Fills each line greedily, taking words until the next one would make the label's text wider than
 * its rectangle.
 */
#include "mission/TextWrap.hpp"

#include <sstream>

#include "platform/ui/RectTransform.hpp"

using namespace platform;

std::string TextWrap::fit(const std::string& value, const Text& label, float width) {
    // The negated test also catches NaN; without a usable width the text stays unbroken.
    if (!(width > 0.0f)) return value;
    std::istringstream words(value);
    std::string word, line, out;
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        // The first word of a line is taken unmeasured, so an overlong word never leaves an empty
        // line above it.
        if (!line.empty() && Text::measure(candidate, label.fontSize, label.fontStyle).x > width) {
            out += (out.empty() ? "" : "\n") + line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    return out;
}

void TextWrap::set(Text& label, const std::string& value) {
    const RectTransform* rect = label.rectTransform();
    label.text = rect ? fit(value, label, rect->rect().width) : value;
}
