/*
 * Draws the built-in icons from formulas. A shape is a signed distance, mostly built by joining
 * and cutting a few primitives in a square from -1 to 1; coverage divides that distance by the
 * size of a pixel to get a soft edge, while the stretchable boxes are measured directly in pixels.
 * A lookup by name returns an entry of a table built on first use. That entry's rasterize samples
 * the centre of every pixel, through coverage or, for a rimmed shape, straight from the distance.
 */
#include "platform/ui/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Math.hpp"

namespace platform {

namespace {

// Signed distances in the sprite's square (-1..1 on both axes, +y up); negative inside.
float circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// The half extents include the rounding: the box is shrunk by `round` and the distance then grown
// by it. With half.x 0.14 and round 0.04, a point 0.14 to the side gives q.x = 0.04, and 0.04 -
// 0.04 = 0, the edge. `round` must not exceed the smaller half extent.
float box(Vec2 p, Vec2 c, Vec2 half, float round = 0.0f) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(round);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

// Clamping the projection to 0..1 gives round caps that reach halfWidth past both ends. The 1e-12
// floor avoids dividing by zero when a equals b, which then draws a disc.
float segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// The band runs from r - halfWidth to r + halfWidth.
float ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::fabs(glm::length(p - c) - r) - halfWidth; }

// Keeps the smallest squared distance to an edge and takes one root at the end; the sign flips for
// each edge crossed by a horizontal ray from p. Vertices may run either way round, but there must
// be at least one, since v[0] is read before the loop.
float polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // One end is tested with >= and the other with <, so a corner exactly level with p counts
        // for one of its two edges, not both.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Turns the point clockwise, which makes a shape evaluated at the result appear turned
// counter-clockwise by `deg`.
Vec2 rotate(Vec2 p, float deg) {
    const float r = deg * math::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

// Taking the smaller or larger distance keeps the sign and the edge right, though far from the
// edge the value may fall short of the true distance. Negating b turns it inside out, so subtract
// keeps what lies in a and outside b.
float unite(float a, float b) { return std::min(a, b); }
float subtract(float a, float b) { return std::max(a, -b); }
float intersect(float a, float b) { return std::max(a, b); }

// An arc of a ring from angle a0 to a1 (degrees, counter-clockwise from +x).
float arc(Vec2 p, float r, float halfWidth, float a0, float a1) {
    float ang = std::atan2(p.y, p.x) * math::kRad2Deg;
    auto norm = [](float a) { return a - 360.0f * std::floor(a / 360.0f); };
    // Wrapping into 0..360 lets an arc pass through zero: from 60 to 10 the span is norm(-50) =
    // 310, leaving a gap of 50 degrees. A difference of exactly 360 wraps to 0, so a full circle
    // needs ring instead.
    const float span = norm(a1 - a0);
    const float rel = norm(ang - a0);
    if (rel <= span) return ring(p, {0, 0}, r, halfWidth);
    // Outside the arc: distance to the nearer round end.
    const Vec2 e0 = Vec2(std::cos(a0 * math::kDeg2Rad), std::sin(a0 * math::kDeg2Rad)) * r;
    const Vec2 e1 = Vec2(std::cos(a1 * math::kDeg2Rad), std::sin(a1 * math::kDeg2Rad)) * r;
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

// An arrowhead at the end of an arc at angle `a` (degrees), pointing along the turn direction.
float arcArrow(Vec2 p, float r, float a, bool counterClockwise, float size) {
    const Vec2 radial(std::cos(a * math::kDeg2Rad), std::sin(a * math::kDeg2Rad));
    const Vec2 tangent = counterClockwise ? Vec2(-radial.y, radial.x) : Vec2(radial.y, -radial.x);
    const Vec2 c = radial * r;
    // The base lies across the band, 2 * size wide, and the tip is 1.2 * size ahead along the
    // tangent.
    return polygon(p, {c + radial * size, c + tangent * size * 1.2f, c - radial * size});
}

// Ten corners 36 degrees apart alternate between the two radii. Starting at 90 degrees with the
// outer one makes a tip point straight up.
float star(Vec2 p, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = (90.0f + 36.0f * static_cast<float>(i)) * math::kDeg2Rad;
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return polygon(p, v);
}

// Distance for one icon, negative inside. Only Ring reads `thickness`. Cut-outs have to come after
// the unions they cut into, or a later union would fill them again.
float iconDistance(SpriteKind kind, Vec2 p, float thickness) {
    switch (kind) {
        case SpriteKind::Circle:
            return glm::length(p) - 1.0f;
        case SpriteKind::Ring: {
            // The outer edge stays at radius 1 whatever the thickness: 0.12 gives a centre line at
            // 0.94 and a band from 0.88 to 1. Zero or less selects 0.1, and 1 fills the disc.
            const float t = std::clamp(thickness > 0 ? thickness : 0.1f, 0.01f, 1.0f);
            return ring(p, {0, 0}, 1.0f - t * 0.5f, t * 0.5f);
        }
        case SpriteKind::ScopeReticle: {
            // Heavy posts out at the edge lead the eye in; inside, hair-thin wires stop short of
            // an open middle, so a distant person under the aim point stays in sight. The range
            // marks are short ticks across the wire, never blobs that could hide a head.
            constexpr float wire = 0.0022f, post = 0.012f, gap = 0.06f, postFrom = 0.55f;
            // The widths are half-widths, so a wire is 0.0044 across. The square is 2 wide, which
            // makes that 2.2 pixels on a sprite of 1000 pixels.
            float d = ring(p, {0, 0}, 0.96f, 0.01f);
            d = unite(d, segment(p, {postFrom, 0}, {0.96f, 0}, post));
            d = unite(d, segment(p, {-0.96f, 0}, {-postFrom, 0}, post));
            d = unite(d, segment(p, {0, -0.96f}, {0, -postFrom}, post));
            d = unite(d, segment(p, {0, postFrom}, {0, 0.96f}, post));
            d = unite(d, segment(p, {gap, 0}, {postFrom, 0}, wire));
            d = unite(d, segment(p, {-postFrom, 0}, {-gap, 0}, wire));
            d = unite(d, segment(p, {0, gap}, {0, postFrom}, wire));
            d = unite(d, segment(p, {0, -postFrom}, {0, -gap}, wire));
            // Marks at 0.11, 0.22, 0.33 and 0.44 all fall on the thin wire between 0.06 and 0.55;
            // a fifth would land on the post. Every second one is longer.
            for (int k = 1; k <= 4; ++k) {
                const float o = 0.11f * static_cast<float>(k);
                const float t = k % 2 == 0 ? 0.016f : 0.01f;
                d = unite(d, segment(p, {o, -t}, {o, t}, wire));
                d = unite(d, segment(p, {-o, -t}, {-o, t}, wire));
                d = unite(d, segment(p, {-t, o}, {t, o}, wire));
                d = unite(d, segment(p, {-t, -o}, {t, -o}, wire));
            }
            return d;
        }
        case SpriteKind::AimCrosshair: {
            // Four thin arms and a ring around an open middle.
            float d = ring(p, {0, 0}, 0.62f, 0.035f);
            // The round caps add 0.035 at each end, so the arms really run from 0.265 to 0.985.
            d = unite(d, segment(p, {-0.95f, 0}, {-0.3f, 0}, 0.035f));
            d = unite(d, segment(p, {0.3f, 0}, {0.95f, 0}, 0.035f));
            d = unite(d, segment(p, {0, -0.95f}, {0, -0.3f}, 0.035f));
            return unite(d, segment(p, {0, 0.3f}, {0, 0.95f}, 0.035f));
        }
        case SpriteKind::Pause:
            return unite(box(p, {-0.32f, 0}, {0.14f, 0.62f}, 0.04f), box(p, {0.32f, 0}, {0.14f, 0.62f}, 0.04f));
        case SpriteKind::Play:
            return polygon(p, {{-0.45f, -0.65f}, {0.7f, 0.0f}, {-0.45f, 0.65f}});
        case SpriteKind::Home: {
            float d = polygon(p, {{-0.85f, 0.0f}, {0.85f, 0.0f}, {0.0f, 0.8f}});
            // The body's top is at -0.38 + 0.42 = 0.04, slightly inside the roof that starts at 0,
            // so no seam shows. The door reaches down to -0.81, just past the body's bottom at
            // -0.8, and so is open below.
            d = unite(d, box(p, {0, -0.38f}, {0.55f, 0.42f}));
            return subtract(d, box(p, {0, -0.55f}, {0.15f, 0.26f}));
        }
        case SpriteKind::Retry: {
            const float d = arc(p, 0.58f, 0.1f, 60.0f, 10.0f);
            return unite(d, arcArrow(p, 0.58f, 60.0f, true, 0.24f));
        }
        case SpriteKind::Reload: {
            // Two arcs of 140 degrees, each with an arrowhead on its counter-clockwise end, at 160
            // and 340.
            float d = arc(p, 0.58f, 0.1f, 20.0f, 160.0f);
            d = unite(d, arc(p, 0.58f, 0.1f, 200.0f, 340.0f));
            d = unite(d, arcArrow(p, 0.58f, 160.0f, true, 0.22f));
            return unite(d, arcArrow(p, 0.58f, 340.0f, true, 0.22f));
        }
        case SpriteKind::Next: {
            const float d = polygon(p, {{-0.65f, -0.6f}, {0.3f, 0.0f}, {-0.65f, 0.6f}});
            return unite(d, box(p, {0.5f, 0}, {0.12f, 0.6f}));
        }
        case SpriteKind::Close:
            return unite(segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.13f),
                         segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.13f));
        case SpriteKind::Coin: {
            const float d = circle(p, {0, 0}, 0.9f);
            // Cutting this ring leaves a groove from 0.6 to 0.72 between the coin's rim and its
            // face.
            const float inner = ring(p, {0, 0}, 0.66f, 0.06f);
            return subtract(subtract(d, inner), box(p, {0, 0}, {0.08f, 0.34f}));
        }
        case SpriteKind::Heart: {
            float d = unite(circle(p, {-0.4f, 0.28f}, 0.42f), circle(p, {0.4f, 0.28f}, 0.42f));
            return unite(d, polygon(p, {{-0.8f, 0.16f}, {0.0f, -0.82f}, {0.8f, 0.16f}, {0.0f, 0.3f}}));
        }
        case SpriteKind::Bullet: {
            float d = box(p, {0, -0.3f}, {0.24f, 0.52f});
            d = unite(d, polygon(p, {{-0.24f, 0.22f}, {0.24f, 0.22f}, {0.12f, 0.7f}, {0.0f, 0.85f}, {-0.12f, 0.7f}}));
            // The groove is wider than the case (0.3 against 0.24), so it cuts right through both
            // sides.
            return subtract(d, box(p, {0, -0.56f}, {0.3f, 0.03f}));
        }
        case SpriteKind::Gear: {
            float d = circle(p, {0, 0}, 0.62f);
            // The same upright tooth is tested against the point turned in steps of 45 degrees. It
            // starts at 0.75 - 0.18 = 0.57, inside the body's radius of 0.62, so the teeth join it
            // without gaps.
            for (int i = 0; i < 8; ++i)
                d = unite(d, box(rotate(p, 45.0f * static_cast<float>(i)), {0, 0.75f}, {0.14f, 0.18f}, 0.03f));
            return subtract(d, circle(p, {0, 0}, 0.26f));
        }
        case SpriteKind::Sound: {
            float d = box(p, {-0.55f, 0}, {0.15f, 0.22f});
            d = unite(d, polygon(p, {{-0.55f, -0.22f}, {-0.1f, -0.6f}, {-0.1f, 0.6f}, {-0.55f, 0.22f}}));
            // Moves the origin to the mouth of the speaker, because arc is centred on zero.
            const Vec2 q = p - Vec2(-0.1f, 0.0f);
            d = unite(d, arc(q, 0.35f, 0.07f, -45.0f, 45.0f));
            return unite(d, arc(q, 0.65f, 0.07f, -45.0f, 45.0f));
        }
        case SpriteKind::Music: {
            float d = circle(p, {-0.3f, -0.52f}, 0.24f);
            d = unite(d, segment(p, {-0.08f, -0.52f}, {-0.08f, 0.7f}, 0.06f));
            return unite(d, segment(p, {-0.08f, 0.7f}, {0.45f, 0.38f}, 0.08f));
        }
        case SpriteKind::Lock: {
            float d = box(p, {0, -0.32f}, {0.58f, 0.46f}, 0.08f);
            // 0.12 - p.y is negative above y = 0.12, so only the upper part of the ring is kept.
            // The body's top is at 0.14, which hides the cut ends.
            d = unite(d, intersect(ring(p, {0, 0.18f}, 0.34f, 0.1f), 0.12f - p.y));
            return subtract(d, unite(circle(p, {0, -0.24f}, 0.11f), box(p, {0, -0.42f}, {0.04f, 0.14f})));
        }
        case SpriteKind::Star:
            return star(p, 0.95f, 0.4f);
        case SpriteKind::Crosshair: {
            float d = ring(p, {0, 0}, 0.6f, 0.06f);
            d = unite(d, segment(p, {-0.95f, 0}, {-0.25f, 0}, 0.05f));
            d = unite(d, segment(p, {0.25f, 0}, {0.95f, 0}, 0.05f));
            d = unite(d, segment(p, {0, -0.95f}, {0, -0.25f}, 0.05f));
            d = unite(d, segment(p, {0, 0.25f}, {0, 0.95f}, 0.05f));
            return unite(d, circle(p, {0, 0}, 0.07f));
        }
        case SpriteKind::Plus:
            return unite(box(p, {0, 0}, {0.7f, 0.14f}), box(p, {0, 0}, {0.14f, 0.7f}));
        case SpriteKind::Minus:
            return box(p, {0, 0}, {0.7f, 0.14f});
        // Rect, RoundedRect and Card have no icon distance; -1 counts every point as inside.
        default:
            return -1.0f;
    }
}

std::map<std::string, Sprite> buildLibrary() {
    std::map<std::string, Sprite> lib;
    // Icons get the square aspect 1 unless told otherwise; the stretching shapes below pass 0. A
    // repeated name replaces the earlier entry.
    auto add = [&](const char* name, SpriteKind kind, float radius = 0, float thickness = 0, float aspect = 1.0f,
                   float outline = 0.0f) { lib[name] = Sprite{name, kind, radius, thickness, aspect, outline}; };
    add("rect", SpriteKind::Rect, 0, 0, 0);
    add("rounded", SpriteKind::RoundedRect, 0.2f, 0, 0);
    add("rounded_small", SpriteKind::RoundedRect, 0.1f, 0, 0);
    // Half of the shorter side is the largest radius, which turns the short ends into half
    // circles.
    add("pill", SpriteKind::RoundedRect, 0.5f, 0, 0);
    add("circle", SpriteKind::Circle);
    add("ring", SpriteKind::Ring, 0, 0.12f);
    add("ring_thin", SpriteKind::Ring, 0, 0.04f);
    add("scope_reticle", SpriteKind::ScopeReticle);
    add("pause", SpriteKind::Pause);
    add("play", SpriteKind::Play);
    add("home", SpriteKind::Home);
    add("retry", SpriteKind::Retry);
    add("next", SpriteKind::Next);
    add("close", SpriteKind::Close);
    add("coin", SpriteKind::Coin);
    add("heart", SpriteKind::Heart);
    add("bullet", SpriteKind::Bullet);
    add("gear", SpriteKind::Gear);
    add("sound", SpriteKind::Sound);
    add("music", SpriteKind::Music);
    add("lock", SpriteKind::Lock);
    add("star", SpriteKind::Star);
    add("reload", SpriteKind::Reload);
    // Name and kind differ here: "crosshair" draws AimCrosshair, while "fire" draws the kind
    // called Crosshair. This is the only entry with a rim.
    add("crosshair", SpriteKind::AimCrosshair, 0, 0, 1.0f, 1.5f);
    add("fire", SpriteKind::Crosshair);
    add("plus", SpriteKind::Plus);
    add("minus", SpriteKind::Minus);
    // The cross-promotion card's pictures, one per promoted game.
    auto card = [&](const char* name, SpriteKind emblem) {
        lib[name] = Sprite{name, SpriteKind::Card, 0.12f, 0.12f, 0.8f, 0.0f, emblem};
    };
    card("1", SpriteKind::Next);
    card("2", SpriteKind::Crosshair);
    card("3", SpriteKind::Star);
    return lib;
}

// Built once, on the first call, and never changed afterwards, so pointers into it stay valid
// until the program's static objects are destroyed.
const std::map<std::string, Sprite>& library() {
    static const std::map<std::string, Sprite> lib = buildLibrary();
    return lib;
}

}  // namespace

float Sprite::coverage(float u, float v, int width, int height) const {
    // Sizes below 1 count as 1, which keeps the divisions below from meeting zero.
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    if (kind == SpriteKind::Rect) return (u >= 0 && u <= 1 && v >= 0 && v <= 1) ? 1.0f : 0.0f;
    if (kind == SpriteKind::RoundedRect) {
        // Corners are measured in pixels so they stay round on any rectangle.
        const float r = std::clamp(radius, 0.0f, 0.5f) * std::min(w, h);
        // Point and box are both in pixels, so the distance needs no scaling: on the edge d = 0
        // gives 0.5, half a pixel inside gives 1 and half a pixel outside gives 0.
        const float d = box({u * w, v * h}, {w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}, r);
        return std::clamp(0.5f - d, 0.0f, 1.0f);
    }
    if (kind == SpriteKind::Card) {
        const float r = std::clamp(radius, 0.0f, 0.5f) * std::min(w, h);
        const float card =
            std::clamp(0.5f - box({u * w, v * h}, {w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}, r), 0.0f, 1.0f);
        // The emblem fills the middle 60% of the shorter side.
        const float half = 0.3f * std::min(w, h);
        // Maps the middle of the card onto the icon square; multiplying the distance by `half`
        // below brings it back to pixels. On a card of 80 x 100, half is 24 and the emblem 48
        // pixels wide.
        const Vec2 q{(u * w - w * 0.5f) / half, (v * h - h * 0.5f) / half};
        const float icon = std::clamp(0.5f - iconDistance(emblem, q, thickness) * half, 0.0f, 1.0f);
        return card * (1.0f - icon);
    }
    // Size of a pixel in the square, taken from the shorter side: 0.02 for 100 pixels. On a sprite
    // that is not square the icon stretches with it, and the soft edge widens along the longer
    // axis.
    const float pixel = 2.0f / std::min(w, h);
    const float d = iconDistance(kind, {u * 2.0f - 1.0f, v * 2.0f - 1.0f}, thickness);
    return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
}

std::vector<uint8_t> Sprite::rasterize(int width, int height) const {
    // The buffer has the clamped size, so a request for 0 x 0 still returns one pixel of 4 bytes,
    // and the largest result is 64 MiB.
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rect and RoundedRect never get a rim, as iconDistance has no edge for them.
    const bool rim = outline > 0.0f && kind != SpriteKind::Rect && kind != SpriteKind::RoundedRect;
    const float pixel = 2.0f / static_cast<float>(std::min(width, height));
    for (int y = 0; y < height; ++y) {
        // Rows go down while v goes up, and the added 0.5 samples the pixel's centre: with a
        // height of 4, row 0 has v = 0.875.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            if (!rim) {
                const float c = coverage(u, v, width, height);
                // The colour is white even where alpha is 0, so mixing neighbouring texels does
                // not darken the edge.
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(c * 255.0f));
                continue;
            }
            const float d = iconDistance(kind, {u * 2.0f - 1.0f, v * 2.0f - 1.0f}, thickness) / pixel;
            const float core = std::clamp(0.5f - d, 0.0f, 1.0f);
            // The halo is the same shape grown by `outline` pixels, at most 85% opaque.
            const float halo = std::clamp(0.5f - (d - outline), 0.0f, 1.0f) * 0.85f;
            const float a = std::max(core, halo);
            // Colour is not premultiplied, so the white share is divided by the total alpha. On
            // the shape's edge with an outline of 1.5, core is 0.5 and halo 0.85: grey 150 with
            // alpha 217. The test on `a` avoids 0 / 0.
            const uint8_t white = static_cast<uint8_t>(std::lround(a > 0.0f ? core / a * 255.0f : 255.0f));
            p[0] = p[1] = p[2] = white;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    return px;
}

// The match is exact, including case, and the pointer refers to the shared table, so the caller
// must not delete it.
const Sprite* Sprite::find(const std::string& name) {
    auto& lib = library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : &it->second;
}

// The map's order makes the list sorted, with the digit names of the cards first.
std::vector<std::string> Sprite::names() {
    std::vector<std::string> out;
    for (auto& [n, s] : library()) out.push_back(n);
    return out;
}

}  // namespace platform
