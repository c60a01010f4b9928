/*
 * Works out the shape an image draws: first the area, shrunk to the sprite's aspect if asked, then
 * a polygon of positions and texture coordinates covering the filled part. Fills are computed in a
 * 0 to 1 square and then mapped onto the area, so the same steps serve a rectangle of any
 * proportions.
 */
#include "platform/ui/Image.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Sprite.hpp"

namespace platform {

const std::vector<std::pair<const char*, ImageType>>& enumNames(ImageType) {
    static const std::vector<std::pair<const char*, ImageType>> n{{"Simple", ImageType::Simple},
                                                                  {"Filled", ImageType::Filled}};
    return n;
}

const std::vector<std::pair<const char*, FillMethod>>& enumNames(FillMethod) {
    static const std::vector<std::pair<const char*, FillMethod>> n{{"Horizontal", FillMethod::Horizontal},
                                                                   {"Vertical", FillMethod::Vertical},
                                                                   {"Radial360", FillMethod::Radial360}};
    return n;
}

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>()
        .LS_FIELD(sprite)
        .field("imageType", &Image::type)  // "type" names the component in scene files
        .LS_FIELD(fillMethod)
        .LS_FIELD(fillOrigin)
        .LS_FIELD(fillAmount)
        .LS_FIELD(fillClockwise)
        .LS_FIELD(preserveAspect);
}

// A NaN or infinite amount draws as empty.
float Image::clampedFill() const { return std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f; }

Image::Area Image::drawArea() const {
    auto* rt = rectTransform();
    if (!rt) return {};
    const auto r = rt->rect();
    Area a{r.min(), r.max()};
    if (!preserveAspect) return a;
    const Sprite* s = Sprite::find(sprite);
    const float aspect = s ? s->aspect : 0.0f;
    // An unknown sprite or one without a usable aspect keeps the full rectangle; the size test
    // also avoids dividing by zero.
    if (!(aspect > 0.0f) || r.width <= 0 || r.height <= 0) return a;
    const Vec2 c = r.center();
    Vec2 size(r.width, r.height);
    // Shrinks the side that is too long. A 200x100 rectangle with aspect 1 becomes 100x100 about
    // the same centre.
    if (r.width / r.height > aspect)
        size.x = r.height * aspect;
    else
        size.y = r.width / aspect;
    return {c - size * 0.5f, c + size * 0.5f};
}

namespace {
// Where the radial fill starts for each origin, as an angle (degrees, counter-clockwise from +x).
float radialStart(int origin) {
    // Masking wraps any integer into 0 to 3: 5 acts as 1.
    switch (origin & 3) {
        case 0:
            return 270.0f;  // bottom
        case 1:
            return 0.0f;  // right
        case 2:
            return 90.0f;  // top
        default:
            return 180.0f;  // left
    }
}

// The point where a ray from the centre at `deg` meets the unit square's edge (-1..1).
Vec2 squareEdge(float deg) {
    const float rad = deg * math::kDeg2Rad;
    const Vec2 d(std::cos(rad), std::sin(rad));
    // Dividing by the larger part puts that part at 1 or -1, so 45 degrees lands on the corner (1,
    // 1).
    const float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}
}  // namespace

std::vector<Image::Vertex> Image::fillPolygon() const {
    const Area a = drawArea();
    const Vec2 size = a.max - a.min;
    auto vert = [&](const Vec2& uv) { return Vertex{a.min + uv * size, uv}; };
    const float f = type == ImageType::Filled ? clampedFill() : 1.0f;
    if (f <= 0.0f) return {};
    if (f >= 1.0f || type != ImageType::Filled) return {vert({0, 0}), vert({0, 1}), vert({1, 1}), vert({1, 0})};

    if (fillMethod == FillMethod::Horizontal) {
        const bool fromRight = fillOrigin == static_cast<int>(OriginHorizontal::Right);
        // At 0.25 from the right, u runs from 0.75 to 1, so the texture is cropped, not squeezed.
        const float u0 = fromRight ? 1.0f - f : 0.0f, u1 = fromRight ? 1.0f : f;
        return {vert({u0, 0}), vert({u0, 1}), vert({u1, 1}), vert({u1, 0})};
    }
    if (fillMethod == FillMethod::Vertical) {
        const bool fromTop = fillOrigin == static_cast<int>(OriginVertical::Top);
        const float v0 = fromTop ? 1.0f - f : 0.0f, v1 = fromTop ? 1.0f : f;
        return {vert({0, v0}), vert({0, v1}), vert({1, v1}), vert({1, v0})};
    }
    // Radial: a fan from the centre through the start edge point, every square corner passed and
    // the end point. Clockwise turns the angle down.
    const float start = radialStart(fillOrigin);
    const float sweep = 360.0f * f * (fillClockwise ? -1.0f : 1.0f);
    std::vector<Vertex> out;
    auto edgeVert = [&](float deg) {
        const Vec2 p = squareEdge(deg);
        return vert((p + Vec2(1.0f)) * 0.5f);
    };
    out.push_back(vert({0.5f, 0.5f}));
    out.push_back(edgeVert(start));
    // Corners sit at 45 + 90k degrees.
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    const float end = start + sweep;
    // First corner strictly past the start. From 270, (270 - 45) / 90 is 2.5: counter-clockwise
    // gives k 3 and 315 degrees, clockwise k 2 and 225.
    float k = dir > 0 ? std::floor((start - 45.0f) / 90.0f) + 1.0f : std::ceil((start - 45.0f) / 90.0f) - 1.0f;
    for (;; k += dir) {
        const float corner = 45.0f + 90.0f * k;
        // A corner equal to the end is left to the last push, so it isn't added twice. Half a
        // clockwise fill from 270 ends at 90: it passes 225 and 135, then stops at 45.
        if ((dir > 0 && corner >= end) || (dir < 0 && corner <= end)) break;
        out.push_back(edgeVert(corner));
    }
    out.push_back(edgeVert(end));
    return out;
}

}  // namespace platform
