#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Graphic.hpp"

namespace platform {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// fillOrigin values by method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

const std::vector<std::pair<const char*, ImageType>>& enumNames(ImageType);
const std::vector<std::pair<const char*, FillMethod>>& enumNames(FillMethod);

// A sprite (by name: a procedural one from Sprite::find, or a picture under content/ui/) tinted
// by the colour. With no sprite the rectangle is filled with the colour.
class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    static void describe(TypeBuilder<Image>& t);

    // The part of the rectangle the sprite covers (local space, relative to the pivot): the whole
    // rectangle, or the largest centred part with the sprite's aspect when preserveAspect is on.
    struct Area {
        Vec2 min{0.0f}, max{0.0f};
    };
    Area drawArea() const;

    // What to draw for a Filled image: a polygon in local space with texture coordinates (0..1 over
    // the draw area). Simple images and a full fill give the whole area as a quad; an empty fill
    // gives nothing. A radial fill is a fan from the centre, clockwise or not from its origin.
    struct Vertex {
        Vec2 position;
        Vec2 uv;
    };
    std::vector<Vertex> fillPolygon() const;
    // Fill amount clamped to 0..1 (NaN reads as 0).
    float clampedFill() const;
};

}  // namespace platform
