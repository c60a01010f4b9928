#pragma once
// Draws the UI canvases (images, fills, texts, the scope overlay) and the ad card over the 3D view.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/backend/sdl/TextAtlas.hpp"

namespace platform {
class Engine;
class Image;
class Text;
}  // namespace platform

namespace platform::gl {

class GlRenderer;

class UiDrawer {
public:
    bool init(GlRenderer& renderer, std::string& error);
    void draw(Engine& engine, GlRenderer& renderer, int width, int height);
    void shutdown(GlRenderer& renderer);
    const TextAtlas& atlas() const { return atlas_; }
    // Measures text in canvas units with the real glyph metrics.
    Vec2 measure(const std::string& text, int fontSize, bool bold, float lineSpacing) const;

private:
    void drawImage(GlRenderer& r, const Image& image, float alpha);
    void drawText(GlRenderer& r, const Text& text, float alpha);
    void drawAdCard(Engine& engine, GlRenderer& r, int width, int height);
    void drawString(GlRenderer& r, const std::string& s, Vec2 at, float pixelSize, const Color& c, bool bold);
    uint32_t spriteTexture(GlRenderer& r, const std::string& name, int w, int h);

    TextAtlas atlas_;
    std::map<std::pair<std::string, int>, uint32_t> sprites_;
};

}  // namespace platform::gl
