/*
 * Rasterises a regular and a bold face into one RGBA texture and keeps a metrics table for each.
 * build has to run first: it opens the fonts, packs the glyph bitmaps in rows, copies them flipped
 * into one buffer and uploads it. After that a string passes through decode to code points and
 * through glyph to table entries, whose advances lineWidth adds up. All metrics are pixels at the
 * build size, so callers scale them.
 */
#include "platform/backend/sdl/TextAtlas.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/backend/sdl/GlRenderer.hpp"

namespace platform::gl {

// The high bits of the lead byte choose the sequence length, and the payload bits are joined six
// at a time. Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> TextAtlas::decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // These defaults cover a stray byte or a sequence cut off by the end of the string: one
        // '?' and one byte forward, so the loop cannot stall.
        uint32_t cp = '?';
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            len = 4;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool TextAtlas::build(GlRenderer& renderer, const std::string& fontPath, const std::string& boldPath, int pixelSize,
                      std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font renderer: ") + TTF_GetError();
        return false;
    }
    TTF_Font* fonts[2] = {TTF_OpenFont(fontPath.c_str(), pixelSize), TTF_OpenFont(boldPath.c_str(), pixelSize)};
    if (!fonts[0]) {
        error = "cannot open the font " + fontPath + ": " + TTF_GetError();
        if (fonts[1]) TTF_CloseFont(fonts[1]);
        return false;
    }
    // Only the regular face is required. Opening its file again gives the bold slot its own
    // handle, which is closed separately below.
    if (!fonts[1]) fonts[1] = TTF_OpenFont(fontPath.c_str(), pixelSize);
    pixelSize_ = pixelSize;
    ascent_ = static_cast<float>(TTF_FontAscent(fonts[0]));
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(fonts[0]));

    std::vector<uint32_t> codes;
    // Codes 127 to 159 are control characters, so the ranges leave them out.
    for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) codes.push_back(c);

    const int atlasW = 1024;
    int atlasH = 64;
    struct Placed {
        uint32_t code;
        int font;
        SDL_Surface* surf;
        int x, y;
        int minx, maxy, advance;
    };
    std::vector<Placed> placed;
    // Glyphs fill rows from left to right with a one-pixel gap, so sampling at a glyph's edge does
    // not pick up its neighbour.
    int x = 1, y = 1, rowH = 0;
    for (int f = 0; f < 2; ++f) {
        for (uint32_t c : codes) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
            if (TTF_GlyphMetrics32(fonts[f], c, &minx, &maxx, &miny, &maxy, &adv) != 0) continue;
            SDL_Surface* s = TTF_RenderGlyph32_Blended(fonts[f], c, SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            if (!rgba) continue;
            // At x = 1000 a glyph 30 wide needs 1031 columns, over 1024, so it starts a new row
            // below the tallest glyph of this one.
            if (x + rgba->w + 1 > atlasW) {
                x = 1;
                y += rowH + 1;
                rowH = 0;
            }
            placed.push_back({c, f, rgba, x, y, minx, maxy, adv});
            x += rgba->w + 1;
            rowH = std::max(rowH, rgba->h);
        }
    }
    while (atlasH < y + rowH + 1) atlasH *= 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(atlasW) * atlasH * 4, 0);
    for (auto& p : placed) {
        SDL_LockSurface(p.surf);
        for (int row = 0; row < p.surf->h; ++row) {
            // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes.
            const uint8_t* src = static_cast<const uint8_t*>(p.surf->pixels) + static_cast<size_t>(row) * p.surf->pitch;
            // GL textures start at the bottom row: store flipped so v grows upwards like the screen.
            uint8_t* dst = pixels.data() + (static_cast<size_t>(atlasH - 1 - (p.y + row)) * atlasW + p.x) * 4;
            std::copy(src, src + static_cast<size_t>(p.surf->w) * 4, dst);
        }
        SDL_UnlockSurface(p.surf);
        Glyph g;
        g.size = Vec2(static_cast<float>(p.surf->w), static_cast<float>(p.surf->h));
        // The v range is mirrored to match the flipped rows: y = 1 and h = 56 in a 256-high atlas
        // give v from 199/256 to 255/256.
        g.uvMin = Vec2(static_cast<float>(p.x) / atlasW, static_cast<float>(atlasH - (p.y + p.surf->h)) / atlasH);
        g.uvMax = Vec2(static_cast<float>(p.x + p.surf->w) / atlasW, static_cast<float>(atlasH - p.y) / atlasH);
        g.minX = 0.0f;  // the rendered glyph surface already includes the bearing
        g.maxY = ascent_;
        g.advance = static_cast<float>(p.advance);
        (p.font == 0 ? regular_ : bold_)[p.code] = g;
        SDL_FreeSurface(p.surf);
    }
    texture_ = renderer.createTexture(atlasW, atlasH, pixels.data(), true);
    TTF_CloseFont(fonts[0]);
    if (fonts[1]) TTF_CloseFont(fonts[1]);
    return true;
}

// If even '?' is absent, as before build, the result is a static glyph with zero size and advance,
// so the reference is valid in every case.
const Glyph& TextAtlas::glyph(uint32_t codepoint, bool bold) const {
    const auto& table = bold ? bold_ : regular_;
    auto it = table.find(codepoint);
    if (it != table.end()) return it->second;
    it = table.find('?');
    if (it != table.end()) return it->second;
    static const Glyph none;
    return none;
}

// A newline has no table entry and would count as '?', so callers split the text into lines first.
float TextAtlas::lineWidth(const std::string& utf8, bool bold) const {
    float w = 0.0f;
    for (uint32_t c : decode(utf8)) w += glyph(c, bold).advance;
    return w;
}

}  // namespace platform::gl
