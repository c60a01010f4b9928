/*
 * Draws the 2D layer of a frame: the UI world's images and texts in list order, then the ad card
 * on top. init builds the glyph atlas and gives Text a measuring function, and it has to succeed
 * before text can be drawn. Each frame draw opens the 2D pass and sends every graphic to drawImage
 * or drawText, which end in textured quads. Sprite textures are made on first use and stay cached
 * until shutdown. Text layout and drawing share the same atlas metrics, so measured and drawn
 * sizes agree.
 */
#include "platform/backend/sdl/UiDrawer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/GlRenderer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/services/AdService.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Sprite.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiWorld.hpp"

namespace platform::gl {

namespace {
// Glyphs are rendered once at this size and scaled when drawn: a font size of 24 uses a factor of
// 24 / 48 = 0.5.
constexpr int kAtlasPixels = 48;
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Sprites are rasterised at a size bucket near the drawn size: a few textures serve every size.
int bucket(float pixels) {
    // Doubles from 16 up to a ceiling of 1024: 100 becomes 128, 10 becomes 16 and 5000 becomes
    // 1024.
    int b = 16;
    while (b < pixels && b < 1024) b *= 2;
    return b;
}
}  // namespace

// The measurer captures this drawer, so the drawer has to stay at the same address until shutdown
// clears it. It is installed only once the atlas exists, since it reads the glyph tables.
bool UiDrawer::init(GlRenderer& renderer, std::string& error) {
    if (!atlas_.build(renderer, kFont, kBoldFont, kAtlasPixels, error)) return false;
    Text::setMeasurer([this](const std::string& t, int size, FontStyle style) {
        return measure(t, size, style == FontStyle::Bold, 1.0f);
    });
    return true;
}

// The measurer goes first because it points into this drawer. The textures must be released
// through the renderer that created them, while it still exists.
void UiDrawer::shutdown(GlRenderer& renderer) {
    Text::setMeasurer(nullptr);
    for (auto& [k, tex] : sprites_) renderer.destroyTexture(tex);
    sprites_.clear();
    renderer.destroyTexture(atlas_.texture());
}

// The width is that of the widest line. The first line takes a full line height and each further
// one adds lineSpacing line heights, so two lines at 1.5 are 2.5 line heights tall.
Vec2 UiDrawer::measure(const std::string& text, int fontSize, bool bold, float lineSpacing) const {
    const float scale = static_cast<float>(fontSize) / static_cast<float>(kAtlasPixels);
    float w = 0.0f;
    int lines = 1;
    size_t start = 0;
    // A trailing newline counts as one more, empty line: "a\n" measures two lines. Empty text
    // still measures one.
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        w = std::max(w, atlas_.lineWidth(line, bold) * scale);
        if (nl == std::string::npos) break;
        ++lines;
        start = nl + 1;
    }
    return {w, atlas_.lineHeight() * scale * (1.0f + (lines - 1) * lineSpacing)};
}

// Returns 0 for an unknown sprite. The larger side picks one square bucket, so a sprite drawn at
// 100x60 and later at 120x90 shares the same 128-pixel texture.
uint32_t UiDrawer::spriteTexture(GlRenderer& r, const std::string& name, int w, int h) {
    const Sprite* sprite = Sprite::find(name);
    if (!sprite) return 0;
    const int size = std::max(bucket(static_cast<float>(w)), bucket(static_cast<float>(h)));
    auto key = std::make_pair(name, size);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    // Rasterised rows start at the top; flip into GL's bottom-up order.
    std::vector<uint8_t> px = sprite->rasterize(size, size);
    std::vector<uint8_t> flipped(px.size());
    for (int y = 0; y < size; ++y)
        std::copy_n(px.data() + static_cast<size_t>(size - 1 - y) * size * 4, static_cast<size_t>(size) * 4,
                    flipped.data() + static_cast<size_t>(y) * size * 4);
    const uint32_t tex = r.createTexture(size, size, flipped.data(), true);
    sprites_[key] = tex;
    return tex;
}

void UiDrawer::drawImage(GlRenderer& r, const Image& image, float alpha) {
    RectTransform* rt = image.rectTransform();
    if (!rt) return;
    const auto corners = rt->worldCorners();
    // Side lengths are taken from the transformed corners, so they stay right when the rectangle
    // is scaled or rotated. Anything under half a pixel on a side is skipped.
    const float pw = glm::length(Vec2(corners[3] - corners[0])), ph = glm::length(Vec2(corners[1] - corners[0]));
    if (pw < 0.5f || ph < 0.5f) return;
    Color c = image.finalColor();
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    const uint32_t tex =
        image.sprite.empty() ? 0 : spriteTexture(r, image.sprite, static_cast<int>(pw), static_cast<int>(ph));
    const auto area = image.drawArea();
    // The fill polygon is in the rectangle's local space. The x and y of the transformed point are
    // used directly as screen pixels.
    auto toScreen = [&](const Vec2& local) { return Vec2(rt->transform().transformPoint(Vec3(local, 0.0f))); };
    const auto poly = image.fillPolygon();
    if (poly.size() < 3) return;
    // The polygon is convex (a quad, a clipped quad or a fan): draw it as a fan from its first vertex.
    (void)area;
    // Four vertices give two triangles, 0-1-2 and 0-2-3. quad2D wants four corners, so the last
    // one is repeated and the quad collapses to a triangle.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        const std::array<Vec2, 4> p = {toScreen(poly[0].position), toScreen(poly[i].position),
                                       toScreen(poly[i + 1].position), toScreen(poly[i + 1].position)};
        const std::array<Vec2, 4> uv = {poly[0].uv, poly[i].uv, poly[i + 1].uv, poly[i + 1].uv};
        r.quad2D(p, uv, c, tex);
    }
}

void UiDrawer::drawString(GlRenderer& r, const std::string& s, Vec2 at, float pixelSize, const Color& c, bool bold) {
    // `at` is the top-left of the line in screen pixels.
    const float scale = pixelSize / static_cast<float>(kAtlasPixels);
    float x = at.x;
    for (uint32_t cp : TextAtlas::decode(s)) {
        const Glyph& g = atlas_.glyph(cp, bold);
        // A space has nothing to draw and only moves the pen.
        if (g.size.x > 0 && cp != ' ') {
            // Screen y grows upwards, so the quad hangs down from at.y. At half scale a 20x56
            // glyph covers 10x28 pixels.
            const float x0 = x, x1 = x + g.size.x * scale, y1 = at.y, y0 = at.y - g.size.y * scale;
            r.quad2D({Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)},
                     {Vec2(g.uvMin.x, g.uvMin.y), Vec2(g.uvMax.x, g.uvMin.y), Vec2(g.uvMax.x, g.uvMax.y),
                      Vec2(g.uvMin.x, g.uvMax.y)},
                     c, atlas_.texture());
        }
        x += g.advance * scale;
    }
}

// Lines are laid out in the rectangle's local units and each line's start is then transformed to
// the screen, where drawString works in pixels.
void UiDrawer::drawText(GlRenderer& r, const Text& text, float alpha) {
    if (text.text.empty()) return;
    RectTransform* rt = text.rectTransform();
    if (!rt) return;
    Color c = text.finalColor();
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    const bool bold = text.fontStyle == FontStyle::Bold;
    const auto rect = rt->rect();
    const auto corners = rt->worldCorners();
    // Screen pixels per local unit: a rectangle 200 wide that covers 300 pixels gives 1.5, so font
    // size 20 is drawn at 30. A zero width falls back to 1 to avoid the division.
    const float toPixels = rect.width > 0 ? glm::length(Vec2(corners[3] - corners[0])) / rect.width : 1.0f;
    const float pixelSize = static_cast<float>(text.fontSize) * toPixels;
    const float scale = static_cast<float>(text.fontSize) / static_cast<float>(kAtlasPixels);
    // The factors share out the free space. With a rectangle 100 high, a block 40 high and a y
    // factor of 0.5, the top lies 70 above the lower edge, leaving 30 on both sides.
    const Vec2 factors = Text::alignmentFactors(text.alignment);
    const Vec2 block = measure(text.text, text.fontSize, bold, text.lineSpacing);
    const float lineStep = atlas_.lineHeight() * scale * text.lineSpacing;
    // Top of the block in local space, placed by the vertical alignment.
    const float top = rect.y + rect.height - (rect.height - block.y) * (1.0f - factors.y);
    size_t start = 0;
    int line = 0;
    while (true) {
        const size_t nl = text.text.find('\n', start);
        const std::string s = text.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        const float w = atlas_.lineWidth(s, bold) * scale;
        const float left = rect.x + (rect.width - w) * factors.x;
        const Vec3 screen = rt->transform().transformPoint(Vec3(left, top - lineStep * static_cast<float>(line), 0.0f));
        drawString(r, s, Vec2(screen), pixelSize, c, bold);
        if (nl == std::string::npos) break;
        start = nl + 1;
        ++line;
    }
}

void UiDrawer::drawAdCard(Engine& engine, GlRenderer& r, int width, int height) {
    AdService* ads = engine.findSystem<AdService>();
    if (!ads || !ads->card().showing) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Texture 0 with equal uvs leaves only the colour, a nearly opaque backdrop over the whole
    // window.
    r.quad2D({Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}, {Vec2(0), Vec2(0), Vec2(0), Vec2(0)},
             Color(0.05f, 0.06f, 0.08f, 0.96f), 0);
    const float px = h / 14.0f;
    const std::string title = ads->card().kind == AdKind::RewardedVideo ? "Rewarded video" : "Advertisement";
    const float tw = atlas_.lineWidth(title, true) * px / kAtlasPixels;
    drawString(r, title, Vec2((w - tw) * 0.5f, h * 0.62f), px, Color(1, 1, 1, 1), true);
    // Rounding up makes 4.2 seconds read 5, so 0 does not appear while time remains.
    const std::string left = std::to_string(static_cast<int>(std::ceil(ads->card().secondsLeft)));
    // The countdown is drawn at twice the title's size, so its width is doubled before centring.
    const float lw = atlas_.lineWidth(left, true) * px * 2 / kAtlasPixels;
    drawString(r, left, Vec2((w - lw) * 0.5f, h * 0.45f), px * 2, Color(1.0f, 0.8f, 0.3f, 1), true);
    drawString(r, "X", Vec2(w - px * 1.6f, h - px * 0.4f), px, Color(1, 1, 1, 0.8f), true);
}

// Later items cover earlier ones, so the list order decides the overlap and the ad card has to
// come last. Graphics that are neither Image nor Text are passed over.
void UiDrawer::draw(Engine& engine, GlRenderer& r, int width, int height) {
    r.begin2D(width, height);
    if (UiWorld* ui = engine.findSystem<UiWorld>()) {
        for (const auto& item : ui->drawList()) {
            if (auto* img = dynamic_cast<const Image*>(item.graphic))
                drawImage(r, *img, 1.0f);  // finalColor already carries the canvas groups
            else if (auto* txt = dynamic_cast<const Text*>(item.graphic))
                drawText(r, *txt, 1.0f);
        }
    }
    drawAdCard(engine, r, width, height);
    r.end2D();
}

}  // namespace platform::gl
