/*
 * Measures blocks of text and places them in their rectangle. The size comes from one measurer
 * shared by all texts or, while none is installed, from an estimate based on counted characters.
 * blockOrigin multiplies the space left over in the rectangle by the alignment's factors.
 */
#include "platform/ui/Text.hpp"

#include <algorithm>

#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

// The unnamed parameter only selects the overload. The table is static, so the returned reference
// stays valid; a new enumerator needs its own row here.
const std::vector<std::pair<const char*, TextAnchor>>& enumNames(TextAnchor) {
    static const std::vector<std::pair<const char*, TextAnchor>> n{
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
    return n;
}

const std::vector<std::pair<const char*, FontStyle>>& enumNames(FontStyle) {
    static const std::vector<std::pair<const char*, FontStyle>> n{{"Normal", FontStyle::Normal},
                                                                  {"Bold", FontStyle::Bold}};
    return n;
}

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>()
        .LS_FIELD(text)
        .LS_FIELD(fontSize)
        .LS_FIELD(fontStyle)
        .LS_FIELD(alignment)
        .LS_FIELD(lineSpacing)
        .method("setText", &Text::setText);
}

namespace {
// Being a local static, it exists by the first call, even one made during static initialisation.
// It stays empty until setMeasurer fills it.
Text::Measurer& measurer() {
    static Text::Measurer m;
    return m;
}

// Characters, not bytes: continuation bytes of UTF-8 do not count.
size_t glyphCount(const std::string& s, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

// An empty function brings the estimate back.
void Text::setMeasurer(Measurer m) { measurer() = std::move(m); }

Vec2 Text::measure(const std::string& text, int fontSize, FontStyle style, float lineSpacing) {
    const int size = std::max(fontSize, 0);
    if (measurer()) return measurer()(text, size, style);
    const float em = static_cast<float>(size);
    const float perChar = style == FontStyle::Bold ? 0.6f : 0.55f;
    size_t widest = 0, lines = 1, start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            widest = std::max(widest, glyphCount(text, start, i));
            if (i < text.size()) ++lines;
            start = i + 1;
        }
    }
    const float spacing = lineSpacing > 0 ? lineSpacing : 1.0f;
    const float height = em + static_cast<float>(lines - 1) * em * 1.2f * spacing;
    return {static_cast<float>(widest) * em * perChar, text.empty() ? 0.0f : height};
}

Vec2 Text::alignmentFactors(TextAnchor a) {
    const int i = static_cast<int>(a);
    const float x = static_cast<float>(i % 3) * 0.5f;
    const float y = 1.0f - static_cast<float>(i / 3) * 0.5f;
    return {x, y};
}

Vec2 Text::blockOrigin() const {
    auto* rt = rectTransform();
    if (!rt) return {};
    const auto r = rt->rect();
    const Vec2 block = measure(text, fontSize, fontStyle, lineSpacing);
    const Vec2 f = alignmentFactors(alignment);
    // A block larger than the rectangle makes the difference negative and spills over: centred,
    // 140 in a width of 100 starts 20 left of the rectangle.
    return {r.x + (r.width - block.x) * f.x, r.y + (r.height - block.y) * f.y};
}

}  // namespace platform
