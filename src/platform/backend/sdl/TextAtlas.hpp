#pragma once
// Glyphs of the game's font rendered once into a texture atlas, drawn as quads at any size.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.hpp"

namespace platform::gl {

class GlRenderer;

struct Glyph {
    Vec2 uvMin{0.0f}, uvMax{0.0f};
    Vec2 size{0.0f};    // pixels at the atlas size
    float minX = 0.0f;  // left bearing
    float maxY = 0.0f;  // top above the baseline
    float advance = 0.0f;
};

class TextAtlas {
public:
    // Renders printable ASCII and Latin-1 glyphs of `fontPath` at `pixelSize`. False with a
    // message when the font cannot be opened.
    bool build(GlRenderer& renderer, const std::string& fontPath, const std::string& boldPath, int pixelSize,
               std::string& error);
    uint32_t texture() const { return texture_; }
    int pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }
    // A glyph by code point; unknown ones map to '?'.
    const Glyph& glyph(uint32_t codepoint, bool bold) const;
    // Width of a line at the atlas size.
    float lineWidth(const std::string& utf8, bool bold) const;

    // Decodes UTF-8; bad bytes read as '?'.
    static std::vector<uint32_t> decode(const std::string& utf8);

private:
    std::unordered_map<uint32_t, Glyph> regular_, bold_;
    uint32_t texture_ = 0;
    int pixelSize_ = 0;
    float ascent_ = 0.0f;
    float lineHeight_ = 0.0f;
};

}  // namespace platform::gl
