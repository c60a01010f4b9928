/*
 * Turns the level that is open in the game into a top-down picture and saves it as a PNG.
 * runOverview parses the level, opens a session and the level, then hands the engine to
 * drawOverview, which gathers people and scenery, frames them in world metres and paints them onto
 * a Plan. Painting runs from back to front, since later shapes cover earlier ones: ground,
 * scenery, look wedge, range rings, routes, people, firing position, scale bar, title. The
 * finished canvas is copied into an OverviewImage, and writePng encodes that by hand.
 */
#include "app/Overview.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "app/Bot.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "weapon/SmoothMouseLook.hpp"
#include "weapon/WeaponBehavior.hpp"

namespace longshot {

using namespace platform;

namespace {

constexpr float kPi = 3.14159265f;
// Pixels along the longer side of the plan; the shorter side follows from the same scale. An area
// of 120 by 240 m gets 5 pixels a metre and becomes 600 by 1200.
constexpr int kLongSide = 1200;

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A canvas in world metres: x to the right, z up the picture.
class Plan {
public:
    // Only the left and top edges are kept, because with the scale they are enough to place a
    // world point. At least one side must be longer than zero, or the scale would divide by zero;
    // drawOverview widens both to 120 m or more beforehand.
    Plan(float minX, float minZ, float maxX, float maxZ) : minX_(minX), maxZ_(maxZ) {
        const float w = maxX - minX, h = maxZ - minZ;
        scale_ = kLongSide / std::max(w, h);
        width_ = std::max(1, static_cast<int>(std::ceil(w * scale_)));
        height_ = std::max(1, static_cast<int>(std::ceil(h * scale_)));
        px_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Rgb{0.0f, 0.0f, 0.0f});
    }
    float scale() const { return scale_; }
    int width() const { return width_; }
    int height() const { return height_; }

    float toX(float wx) const { return (wx - minX_) * scale_; }
    // Rows count downwards while z grows up the picture, so z is measured back from the top edge:
    // at 5 pixels a metre, a point 10 m below maxZ lands on y 50.
    float toY(float wz) const { return (maxZ_ - wz) * scale_; }

    void fill(Rgb c) { std::fill(px_.begin(), px_.end(), c); }

    void blend(int x, int y, Rgb c, float a) {
        // Pixels off the canvas are dropped here. disc, ring and stamp don't clip their own loops
        // and depend on this check when a shape overhangs the edge.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        Rgb& p = px_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        p = mix(p, c, std::clamp(a, 0.0f, 1.0f));
    }

    // Pixel-space shapes.
    void rect(float x0, float y0, float x1, float y1, Rgb c, float a = 1.0f) {
        // Corners may come in either order, and the box grows outwards to whole pixels: x from
        // 10.2 to 12.1 fills columns 10, 11 and 12. Even a very thin footprint therefore leaves a
        // mark.
        const int ax = static_cast<int>(std::floor(std::min(x0, x1))),
                  bx = static_cast<int>(std::ceil(std::max(x0, x1)));
        const int ay = static_cast<int>(std::floor(std::min(y0, y1))),
                  by = static_cast<int>(std::ceil(std::max(y0, y1)));
        for (int y = std::max(0, ay); y < std::min(height_, by); ++y)
            for (int x = std::max(0, ax); x < std::min(width_, bx); ++x) blend(x, y, c, a);
    }
    void disc(float cx, float cy, float r, Rgb c, float a = 1.0f) {
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                // Distance is taken from the pixel's centre, hence the half. Coverage fades over
                // one pixel at the rim: with a radius of 6 it is full at 5.5, half at 6 and gone
                // at 6.5.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                blend(x, y, c, a * std::clamp(r + 0.5f - d, 0.0f, 1.0f));
            }
    }
    void ring(float cx, float cy, float r, float thick, Rgb c) {
        for (int y = static_cast<int>(cy - r - thick - 1); y <= static_cast<int>(cy + r + thick + 1); ++y)
            for (int x = static_cast<int>(cx - r - thick - 1); x <= static_cast<int>(cx + r + thick + 1); ++x) {
                // Here the distance is to the circle's line rather than to its centre, so the band
                // spreads evenly to both sides. A thickness of 3 is solid up to 1 pixel from the
                // line and gone at 2.
                const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r);
                blend(x, y, c, std::clamp(thick * 0.5f + 0.5f - d, 0.0f, 1.0f));
            }
    }
    void line(float x0, float y0, float x1, float y1, float thick, Rgb c, float a = 1.0f) {
        const float len = std::hypot(x1 - x0, y1 - y0);
        // Stamps sit about a pixel apart. The minimum of one step keeps the division below valid
        // for a segment with no length, which then becomes a dot.
        const int steps = std::max(1, static_cast<int>(len));
        // Stamps of a soft disc along the segment; plenty for a plan.
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            // Neighbouring stamps overlap, so an alpha below 1 builds up along the line: two
            // passes at 0.55 already cover about 0.8.
            stamp(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thick * 0.5f, c, a);
        }
    }
    void triangle(std::array<float, 6> v, Rgb c, float a = 1.0f) {
        const float minx = std::min({v[0], v[2], v[4]}), maxx = std::max({v[0], v[2], v[4]});
        const float miny = std::min({v[1], v[3], v[5]}), maxy = std::max({v[1], v[3], v[5]});
        // Twice the signed area of the triangle a, b, p. Its sign tells on which side of the line
        // from a to b the point lies.
        auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        const float area = edge(v[0], v[1], v[2], v[3], v[4], v[5]);
        // A triangle squashed to a line or point is skipped, as its area is the divisor below.
        if (std::fabs(area) < 1e-6f) return;
        // The loops are clipped to the canvas first, since a wedge reaching out to the rifle's
        // range can extend far beyond the plan.
        for (int y = std::max(0, static_cast<int>(miny)); y <= std::min(height_ - 1, static_cast<int>(maxy)); ++y)
            for (int x = std::max(0, static_cast<int>(minx)); x <= std::min(width_ - 1, static_cast<int>(maxx)); ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Dividing by the signed area cancels the winding, so callers may give the corners
                // in either order. The three weights are all non-negative just inside the triangle
                // and on its border.
                const float w0 = edge(v[2], v[3], v[4], v[5], px, py) / area;
                const float w1 = edge(v[4], v[5], v[0], v[1], px, py) / area;
                const float w2 = edge(v[0], v[1], v[2], v[3], px, py) / area;
                if (w0 >= 0 && w1 >= 0 && w2 >= 0) blend(x, y, c, a);
            }
    }

    // Passes on the framing along with the pixels, so that a reader of the image can turn a pixel
    // back into world metres.
    void store(OverviewImage& out) const {
        out.width = width_;
        out.height = height_;
        out.left = minX_;
        out.top = maxZ_;
        out.scale = scale_;
        out.rgb.resize(px_.size() * 3);
        for (size_t i = 0; i < px_.size(); ++i) {
            // Adding a half before the cast rounds to the nearest step instead of down: 0.5
            // becomes 128. The clamp keeps the value within a byte.
            out.rgb[i * 3 + 0] = static_cast<uint8_t>(std::clamp(px_[i].r, 0.0f, 1.0f) * 255.0f + 0.5f);
            out.rgb[i * 3 + 1] = static_cast<uint8_t>(std::clamp(px_[i].g, 0.0f, 1.0f) * 255.0f + 0.5f);
            out.rgb[i * 3 + 2] = static_cast<uint8_t>(std::clamp(px_[i].b, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }

private:
    void stamp(float cx, float cy, float r, Rgb c, float a) {
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float cover = std::clamp(r + 0.5f - d, 0.0f, 1.0f) * a;
                if (cover > 0.0f) blend(x, y, c, cover);
            }
    }

    float minX_, maxZ_, scale_;
    int width_ = 0, height_ = 0;
    std::vector<Rgb> px_;
};

// A 5x7 pixel font for the plan's title: capitals, digits and a little punctuation. Rows top to
// bottom, the low five bits of each, leftmost pixel highest.
const std::array<uint8_t, 7>* glyph(char c) {
    // Built on the first call and kept for the rest of the run, so the pointers handed out stay
    // valid.
    static const std::map<char, std::array<uint8_t, 7>> font = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
        {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},

    };
    auto it = font.find(c);
    return it == font.end() ? nullptr : &it->second;
}

// Text in the font above, each font pixel `size` image pixels; returns the width drawn.
float text(Plan& plan, float x, float y, const std::string& line, float size, Rgb colour) {
    float at = x;
    for (char raw : line) {
        const char c = raw >= 'a' && raw <= 'z' ? static_cast<char>(raw - 'a' + 'A') : raw;
        // A character without a glyph, such as a space, draws nothing but still moves the pen on
        // below, leaving a gap.
        if (const auto* g = glyph(c))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if ((*g)[static_cast<size_t>(row)] & (0x10 >> col))
                        plan.rect(at + col * size, y + row * size, at + (col + 1) * size, y + (row + 1) * size, colour);
        // Five columns plus one blank one. drawOverview sizes the title's backing panel with the
        // same factor of 6, so the two must change together.
        at += 6.0f * size;
    }
    return at - x;
}

// Looks up the hierarchy, so that a body part or something carried below a person also counts.
// drawOverview uses it to keep people out of the scenery.
bool insidePerson(const GameObject& g) {
    return g.getComponentInParent<CharacterBehaviour>() || g.getComponentInParent<CharacterDamage>() ||
           g.getComponentInParent<AI>();
}

// One person as the plan needs them. Positions stay in world metres, because the framing is worked
// out from them before a Plan exists.
struct Person {
    GameObject* object = nullptr;
    Vec3 at{0.0f};
    std::vector<Vec3> route;
    Rgb colour{0.7f, 0.7f, 0.7f};
    bool target = false;
    bool waiting = false;  // held back for a later wave or the alert
};

// A path follower with at least one waypoint wins; otherwise the AI's waypoint group supplies the
// positions of its children, in child order. An empty result means the person gets a dot but no
// route.
std::vector<Vec3> routeOf(GameObject& who) {
    if (auto* pf = who.getComponent<PathFollower>(); pf && pf->path && pf->path->waypointCount() >= 1)
        return pf->path->waypoints();
    std::vector<Vec3> out;
    if (auto* ai = who.getComponent<AI>()) {
        WaypointGroup* group = ai->waypointGroup ? ai->waypointGroup.get() : ai->wayPointHolder.get();
        if (group)
            for (const auto& child : group->transform().children()) out.push_back(child->position());
    }
    return out;
}

// Collects people in two passes, one for each kind of character component. Inactive objects are
// asked for as well, since those are the ones the waiting flag marks.
std::vector<Person> peopleOf(GameObject& level) {
    std::vector<Person> out;
    const Rgb civilian{0.80f, 0.80f, 0.74f}, police{0.25f, 0.45f, 0.95f}, enemy{0.92f, 0.18f, 0.15f};
    for (auto* cb : level.getComponentsInChildren<CharacterBehaviour>(true)) {
        Person p;
        p.object = &cb->gameObject();
        p.at = p.object->transform().position();
        p.route = routeOf(*p.object);
        p.colour =
            cb->type == CharacterTypeEnum::ENEMY ? enemy : (cb->type == CharacterTypeEnum::POLICE ? police : civilian);
        // An enemy with isExploded set keeps the enemy colour but gets no target ring.
        p.target = cb->type == CharacterTypeEnum::ENEMY && !cb->isExploded;
        p.waiting = !p.object->activeInHierarchy();
        out.push_back(p);
    }
    // This component has no type to choose by here, so whoever passes the layer check counts as an
    // enemy and a target.
    for (auto* cd : level.getComponentsInChildren<CharacterDamage>(true)) {
        if (cd->gameObject().layer() == 23) continue;
        Person p;
        p.object = &cd->gameObject();
        p.at = p.object->transform().position();
        p.route = routeOf(*p.object);
        p.colour = enemy;
        p.target = true;
        p.waiting = !p.object->activeInHierarchy();
        out.push_back(p);
    }
    return out;
}

// Yaw in radians, with 0 along +z and growing towards +x, so a forward of (1, 0, 0) gives a
// quarter turn. Height is ignored. The drawing code goes back to a direction with sin for x and
// cos for z.
float yawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z); }

}  // namespace

// Needs a gameplay manager with a current level script. On failure only the error is set; the
// image is filled as the last step, so a false return leaves it as it was.
bool drawOverview(Engine& engine, OverviewImage& out, std::string& error) {
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* script = gm ? gm->currentLevelScript.get() : nullptr;
    if (!script) {
        error = "no level is open in the gameplay scene";
        return false;
    }
    GameObject& level = script->gameObject();
    Transform* fire = script->FPSTransform.get();
    // Without a firing transform the plan falls back to the level's own position, facing +z.
    const Vec3 eye = fire ? fire->position() : level.transform().position();
    const float facing = fire ? yawOf(fire->forward()) : 0.0f;
    const std::vector<Person> people = peopleOf(level);

    // What the plan must show: the firing position, everyone and their routes, with room around.
    float minX = eye.x, maxX = eye.x, minZ = eye.z, maxZ = eye.z;
    auto grow = [&](const Vec3& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    };
    for (const Person& p : people) {
        grow(p.at);
        for (const Vec3& w : p.route) grow(w);
    }
    const float margin = 25.0f;
    minX -= margin, maxX += margin, minZ -= margin, maxZ += margin;
    // Not thinner than a street is long, so a plan of a few people still shows their block.
    const float minSpan = 120.0f;
    // Widens around the middle so the content stays centred. A lone firing position at x 10 spans
    // -15 to 35 after the margin, then -50 to 70.
    if (maxX - minX < minSpan) {
        const float c = (minX + maxX) * 0.5f;
        minX = c - minSpan * 0.5f, maxX = c + minSpan * 0.5f;
    }
    if (maxZ - minZ < minSpan) {
        const float c = (minZ + maxZ) * 0.5f;
        minZ = c - minSpan * 0.5f, maxZ = c + minSpan * 0.5f;
    }
    Plan plan(minX, minZ, maxX, maxZ);
    const float s = plan.scale();
    plan.fill(script->isDay ? Rgb{0.36f, 0.40f, 0.33f} : Rgb{0.13f, 0.15f, 0.19f});

    // Scenery: footprints in their own colours, low ones first; height darkens and a rim shows
    // the edge of each block.
    struct Footprint {
        Vec3 lo, hi;
        Rgb colour;
    };
    std::vector<Footprint> prints;
    for (auto* mr : level.getComponentsInChildren<MeshRenderer>(false)) {
        if (insidePerson(mr->gameObject())) continue;
        Footprint f;
        mr->worldBounds(f.lo, f.hi);
        const Color c = mr->finalColor();
        f.colour = {c.r, c.g, c.b};
        prints.push_back(f);
    }
    for (auto* col : level.getComponentsInChildren<Collider>(false)) {
        // Colliders with nothing drawn (invisible walls, ground) still shape the plan, in grey.
        if (col->isTrigger() || col->gameObject().layer() != 0 || insidePerson(col->gameObject())) continue;
        // An object with its own mesh renderer is left to the loop above; a grey box here could
        // cover its real colour.
        if (col->gameObject().getComponent<MeshRenderer>()) continue;
        Footprint f;
        col->bounds(f.lo, f.hi);
        f.colour = {0.5f, 0.5f, 0.5f};
        prints.push_back(f);
    }
    // Sorted by the top, so a roof is painted over whatever ends below it, such as the ground or a
    // lower annex.
    std::sort(prints.begin(), prints.end(), [](const Footprint& a, const Footprint& b) { return a.hi.y < b.hi.y; });
    // Scenery whose top lies more than 60 m below the firing position is left out.
    const float groundY = eye.y - 60.0f;
    for (const Footprint& f : prints) {
        if (f.hi.y < groundY) continue;
        // Height counts from the box's bottom or from world zero, whichever is higher, so buried
        // parts add nothing. A box from -5 to 30 is 30 m high and gets shade 0.75; from 54 m up
        // the shade stays at 0.55.
        const float height = std::max(0.0f, f.hi.y - std::max(0.0f, f.lo.y));
        const float shade = std::clamp(1.0f - height / 120.0f, 0.55f, 1.0f);
        // Night levels read cold and dark, as they play.
        const Rgb light = script->isDay ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.5f, 0.56f, 0.72f};
        const Rgb c{f.colour.r * shade * light.r, f.colour.g * shade * light.g, f.colour.b * shade * light.b};
        // The larger z goes into y0, because it is the upper edge in the picture.
        const float x0 = plan.toX(f.lo.x), x1 = plan.toX(f.hi.x), y0 = plan.toY(f.hi.z), y1 = plan.toY(f.lo.z);
        plan.rect(x0, y0, x1, y1, c);
        // Flat things such as road surfaces get no rim, which would only clutter the ground.
        if (height > 1.0f) {
            const Rgb rim{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f};
            plan.line(x0, y0, x1, y0, 2.0f, rim);
            plan.line(x1, y0, x1, y1, 2.0f, rim);
            plan.line(x1, y1, x0, y1, 2.0f, rim);
            plan.line(x0, y1, x0, y0, 2.0f, rim);
        }
    }

    // The look limits: yaw from the firing position's facing, out to the rifle's range.
    float left = -180.0f, right = 180.0f;
    if (auto* look = engine.findObjectOfType<SmoothMouseLook>()) {
        left = look->minimumX;
        right = look->maximumX;
    }
    // This value stays if any link is absent: the arsenal, a current weapon or its WeaponBehavior.
    // The manager itself can't be null here, as the script was reached through it.
    float range = 300.0f;
    if (PlayerArsenal* arsenal = gm->playerWeapons.get())
        if (GameObject* w = arsenal->currentWeapon())
            if (auto* wb = w->getComponent<WeaponBehavior>()) range = wb->range;
    const float ex = plan.toX(eye.x), ey = plan.toY(eye.z);
    // Limits that span practically the whole circle restrict nothing, so no wedge is drawn.
    if (right - left < 359.0f) {
        const Rgb wedge{1.0f, 0.86f, 0.35f};
        // The arc is approximated by thin triangles fanning out from the firing position. Limits
        // of -60 and 60 give slices of 2.5 degrees each.
        const int steps = 48;
        for (int i = 0; i < steps; ++i) {
            const float a0 = facing + (left + (right - left) * i / steps) * kPi / 180.0f;
            const float a1 = facing + (left + (right - left) * (i + 1) / steps) * kPi / 180.0f;
            // Sine goes to x and the negated cosine to y, since yaw 0 points along +z, which is up
            // the picture. The range is in metres and needs the scale to become pixels.
            plan.triangle({ex, ey, ex + std::sin(a0) * range * s, ey - std::cos(a0) * range * s,
                           ex + std::sin(a1) * range * s, ey - std::cos(a1) * range * s},
                          wedge, 0.12f);
        }
        for (float edge : {left, right}) {
            const float a = facing + edge * kPi / 180.0f;
            plan.line(ex, ey, ex + std::sin(a) * range * s, ey - std::cos(a) * range * s, 2.0f, wedge, 0.9f);
        }
    }
    // Range rings every 100 m, faint.
    for (float r = 100.0f; r <= range + 1.0f; r += 100.0f) plan.ring(ex, ey, r * s, 1.0f, Rgb{1.0f, 1.0f, 1.0f});

    // Routes under the people, then the people: a dot where each starts, a ring on the targets.
    for (const Person& p : people) {
        if (p.route.empty()) continue;
        // The line begins at the person's own position, so the first leg leads from there to the
        // first waypoint.
        float px = plan.toX(p.at.x), py = plan.toY(p.at.z);
        const float alpha = p.waiting ? 0.55f : 0.9f;
        for (const Vec3& w : p.route) {
            const float wx = plan.toX(w.x), wy = plan.toY(w.z);
            plan.line(px, py, wx, wy, p.target ? 3.0f : 2.0f, p.colour, alpha);
            plan.disc(wx, wy, 2.5f, p.colour, alpha);
            px = wx, py = wy;
        }
        // An arrowhead where the route ends.
        const Vec3 last = p.route.back();
        // With a single waypoint, the direction comes from where the person stands.
        const Vec3 before = p.route.size() > 1 ? p.route[p.route.size() - 2] : p.at;
        const float dx = plan.toX(last.x) - plan.toX(before.x), dy = plan.toY(last.z) - plan.toY(before.z);
        // The floor avoids a division by zero when the last two points coincide. The arrowhead
        // then shrinks to a point, and triangle skips it.
        const float len = std::max(1e-3f, std::hypot(dx, dy));
        const float ux = dx / len, uy = dy / len, head = 12.0f;
        const float tx = plan.toX(last.x), ty = plan.toY(last.z);
        // The tip lies 6 pixels past the last waypoint, and the two rear corners 6 pixels behind
        // it and 6 to either side. (-uy, ux) is the direction turned by a right angle.
        plan.triangle({tx + ux * head * 0.5f, ty + uy * head * 0.5f, tx - ux * head * 0.5f - uy * head * 0.5f,
                       ty - uy * head * 0.5f + ux * head * 0.5f, tx - ux * head * 0.5f + uy * head * 0.5f,
                       ty - uy * head * 0.5f - ux * head * 0.5f},
                      p.colour, alpha);
    }
    // A separate pass, so that nobody's route runs over another person's dot.
    for (const Person& p : people) {
        const float px = plan.toX(p.at.x), py = plan.toY(p.at.z);
        // The dark disc is 1.5 pixels wider than the coloured one and outlines it against the
        // scenery. It also shows through the dots of those waiting, making them darker.
        plan.disc(px, py, 6.0f, Rgb{0.05f, 0.05f, 0.05f});
        plan.disc(px, py, 4.5f, p.colour, p.waiting ? 0.6f : 1.0f);
        if (p.target) plan.ring(px, py, 11.0f, 3.0f, Rgb{1.0f, 1.0f, 1.0f});
    }

    // The firing position: a yellow arrow pointing the way the player faces.
    {
        const float fx = std::sin(facing), fy = -std::cos(facing);
        const float len = 26.0f, half = 11.0f;
        plan.disc(ex, ey, 9.0f, Rgb{0.05f, 0.05f, 0.05f});
        // The tip is 26 pixels ahead and the base 22 wide, in pixels rather than metres, so the
        // arrow keeps its size on a large plan.
        plan.triangle({ex + fx * len, ey + fy * len, ex - fy * half, ey + fx * half, ex + fy * half, ey - fx * half},
                      Rgb{1.0f, 0.86f, 0.2f});
        plan.disc(ex, ey, 6.0f, Rgb{1.0f, 0.86f, 0.2f});
    }

    // A 50 m bar in the bottom left corner.
    {
        // The length comes from the plan's scale: at 5 pixels a metre the bar is 250 pixels long.
        const float x0 = 20.0f, y = static_cast<float>(plan.height()) - 20.0f, x1 = x0 + 50.0f * s;
        plan.rect(x0 - 6.0f, y - 12.0f, x1 + 6.0f, y + 8.0f, Rgb{0.0f, 0.0f, 0.0f}, 0.5f);
        plan.line(x0, y, x1, y, 3.0f, Rgb{1.0f, 1.0f, 1.0f});
        // A tick every 10 m, with taller ones at 0 and 50.
        for (int i = 0; i <= 5; ++i) {
            const float x = x0 + static_cast<float>(i) * 10.0f * s;
            plan.line(x, y, x, y - (i % 5 == 0 ? 9.0f : 5.0f), 2.0f, Rgb{1.0f, 1.0f, 1.0f});
        }
    }
    // The title: which level, what it asks, day or night.
    {
        std::string title = "LEVEL";
        int kills = 0;
        if (const LevelData* data = LevelData::Instance()) {
            const int n = SessionManager::currentLevelNumber;
            // The current level number runs on across chapters, and first holds the number at
            // which chapter c begins. With chapters of 10 and 12 levels, number 13 becomes 1:3. In
            // the loop's step, first must grow before c moves on, as it adds the size of the
            // chapter just passed.
            for (int c = 0, first = 0; c < data->chapterCount(); first += data->levelsInChapter(c), ++c)
                if (n >= first && n < first + data->levelsInChapter(c)) {
                    const Level* l = data->levelAt(c, n - first);
                    title = std::to_string(c) + ":" + std::to_string(n - first) + " " + l->name;
                    kills = l->enemiesToKill;
                    break;
                }
        }
        const std::string detail = std::to_string(kills) + (kills == 1 ? " KILL" : " KILLS") + "  " +
                                   (script->isDay ? "DAY" : "NIGHT") + "  RANGE " +
                                   std::to_string(static_cast<int>(range)) + " M";
        const float big = 4.0f, small = 2.0f;
        // The wider of the two lines sets the panel's width, using the advance from text(): ten
        // characters of title take 240 pixels. The panel adds 8 pixels on each side.
        const float w =
            std::max(6.0f * big * static_cast<float>(title.size()), 6.0f * small * static_cast<float>(detail.size()));
        plan.rect(8.0f, 8.0f, 24.0f + w, 24.0f + 7.0f * big + 8.0f + 7.0f * small, Rgb{0.0f, 0.0f, 0.0f}, 0.55f);
        text(plan, 16.0f, 16.0f, title, big, Rgb{1.0f, 1.0f, 1.0f});
        text(plan, 16.0f, 16.0f + 7.0f * big + 8.0f, detail, small, Rgb{0.85f, 0.85f, 0.85f});
    }
    plan.store(out);
    return true;
}

// --- PNG: stored (uncompressed) deflate blocks; no image library needed for a plan ------------

namespace {

// The checksum PNG chunks carry. Inverting on entry undoes the inversion on return, so passing an
// earlier result as crc continues it over more data. The table is built once and lets the loop
// take a whole byte at a time.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Highest byte first, as PNG wants its numbers: 1200 is written as 00 00 04 B0.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data, which is why those
// two are joined first. type must have at least four characters.
void chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
    put32(file, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    put32(file, crc32(body.data(), body.size()));
}

}  // namespace

bool writePng(const std::string& path, const OverviewImage& image, std::string& error) {
    // The copy below reads whole rows by width and height, so a buffer of another size must be
    // refused here.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
        error = "nothing to write";
        return false;
    }
    std::vector<uint8_t> raw;
    // Each row gains a leading filter byte, so a 2 by 2 image makes 14 raw bytes.
    const size_t row = static_cast<size_t>(image.width) * 3;
    raw.reserve((row + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        const uint8_t* src = image.rgb.data() + static_cast<size_t>(y) * row;
        raw.insert(raw.end(), src, src + row);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32, the checksum that ends a zlib stream. It runs over the raw bytes, without the
    // block headers added below.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    // A stored block has a 16-bit length, so the data is cut into pieces of at most 65535 bytes. A
    // 1200 by 600 plan has 2160600 raw bytes and takes 33 blocks.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        // The lowest bit marks the final block, and the zero bits above it mean stored. Stored
        // data is whole bytes, so every block header starts on a byte boundary.
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement, which decoders compare: 14
        // becomes 0E 00 F1 FF.
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    // Highest byte first again, unlike the block lengths.
    put32(z, (b << 16) | a);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", z);
    chunk(file, "IEND", {});
    // Binary mode, since translated line endings would corrupt the file on Windows.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Returns 0 on success, 2 for a bad level argument or an absent catalogue, 3 when the level can't
// be opened, and 1 when the session, the drawing or the writing fails.
int runOverview(const Options& options) {
    Options o = options;
    o.headless = true;  // a plan needs no window
    int chapter = 0, level = 0;
    // Both numbers must be read: "0:2" passes, while "2" fills just the first and is refused.
    if (std::sscanf(o.overviewLevel.c_str(), "%d:%d", &chapter, &level) != 2 || chapter < 0 || level < 0) {
        std::fprintf(stderr, "longshot: --overview takes CHAPTER:LEVEL FILE.png, such as 0:2 plan.png\n");
        return 2;
    }
    GameSession game;
    std::string error;
    if (!game.open(o, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    const LevelData* data = LevelData::Instance();
    if (!data) {
        std::fprintf(stderr, "longshot: no level catalogue\n");
        return 2;
    }
    // An empty string means the level opened; otherwise it holds the reason.
    const std::string why = openLevel(game, *data, chapter, level);
    if (!why.empty()) {
        std::fprintf(stderr, "longshot: no overview of level %d:%d: %s\n", chapter, level, why.c_str());
        return 3;
    }
    OverviewImage image;
    // Drawing comes first and stops the chain when it fails, so no file is created or overwritten
    // without a picture.
    if (!drawOverview(*game.engine, image, error) || !writePng(o.overviewFile, image, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("level %d:%d \"%s\": plan written to %s (%dx%d)\n", chapter, level,
                data->levelAt(chapter, level)->name.c_str(), o.overviewFile.c_str(), image.width, image.height);
    return 0;
}

}  // namespace longshot
