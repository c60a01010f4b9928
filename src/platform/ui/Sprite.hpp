#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class SpriteKind {
    Rect,
    RoundedRect,
    Circle,
    Ring,
    ScopeReticle,
    Pause,
    Play,
    Home,
    Retry,
    Next,
    Close,
    Coin,
    Heart,
    Bullet,
    Gear,
    Sound,
    Music,
    Lock,
    Star,
    Reload,
    Crosshair,
    Plus,
    Minus,
    AimCrosshair,
    Card  // a rounded card with an icon (`emblem`) cut out of its middle
};

// A named procedural sprite: white shapes on transparent, anti-aliased, so an Image's colour tints
// it. The backend rasterises each one it needs once at the size it draws and uploads it.
struct Sprite {
    std::string name;
    SpriteKind kind = SpriteKind::Rect;
    // Corner radius of a rounded rectangle, as a fraction of the shorter side (0..0.5).
    float radius = 0.0f;
    // Width of a ring's band, as a fraction of the radius.
    float thickness = 0.0f;
    // Width over height the sprite is drawn at when its Image preserves the aspect; 0 for shapes
    // that stretch to any rectangle.
    float aspect = 0.0f;
    // A dark rim this many pixels wide around the shape (0: none), so that a light tint stays
    // readable on a light background. The rim keeps its darkness under any tint.
    float outline = 0.0f;
    // The icon a card shows cut out of it, so the menu behind shows through.
    SpriteKind emblem = SpriteKind::Rect;

    // RGBA8 pixels, rows from the top, width * height * 4 bytes; colour white with coverage in
    // alpha (black in an outline's rim). Sizes are clamped to 1..4096.
    std::vector<uint8_t> rasterize(int width, int height) const;
    // Coverage 0..1 at a point of the unit square ((0,0) bottom-left), for a sprite drawn
    // `width` x `height` pixels (the anti-aliasing is one pixel wide).
    float coverage(float u, float v, int width, int height) const;

    // The built-in sprite of that name, or null.
    static const Sprite* find(const std::string& name);
    static std::vector<std::string> names();
};

}  // namespace platform
