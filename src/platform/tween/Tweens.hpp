#pragma once
// Making tweens. Each call starts a tween on the engine of its target (or the current engine)
// and returns a handle for the settings:
//
//   Tweens::move(tr, {0, 2, 0}, 0.4f).setEase(Ease::OutBack).setLoops(2, LoopType::Yoyo);
//   Tweens::fade(banner, 0.0f, 0.3f).setUpdate(true);   // runs while the game is paused
//   Tweens::to([&] { return zoom; }, [&](float z) { zoom = z; }, 4.0f, 0.2f).setTarget(*this);
//
// The default ease is OutQuad, except for shakes, which run Linear. Tweens start moving in the
// engine's Animate phase after the one they are made in ran (made inside update(), that is the
// same frame). A tween made on a transform or UI component is tied to it: it dies with it, and
// kill(object) finds it through the component or through the object the component sits on.
#include <cstdint>
#include <functional>

#include "platform/core/Math.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/tween/Tween.hpp"

namespace platform {

class Object;
class Transform;
class RectTransform;
class Graphic;
class Image;
class CanvasGroup;

struct Tweens {
    // Transforms. Rotations take Euler angles in degrees; an absolute rotation turns the shortest
    // way, a relative one (setRelative) turns through the angles given, so 360 is a full turn.
    static Tween move(Transform& t, const Vec3& to, float duration);
    static Tween localMove(Transform& t, const Vec3& to, float duration);
    static Tween rotate(Transform& t, const Vec3& toEuler, float duration);
    static Tween localRotate(Transform& t, const Vec3& toEuler, float duration);
    static Tween scale(Transform& t, const Vec3& to, float duration);
    static Tween scale(Transform& t, float to, float duration);

    // Shakes move the local position (or rotation, in degrees) around where it was and end back
    // there. `vibrato`: offsets per second; `randomness` (0..180): how far each offset may turn
    // from the opposite of the last one; `fadeOut`: the offsets shrink towards the end.
    static Tween shakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween shakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween shakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

    // UI.
    static Tween anchorPos(RectTransform& rect, const Vec2& to, float duration);
    static Tween fillAmount(Image& image, float to, float duration);
    // The alpha of an Image's or a Text's colour.
    static Tween fade(Graphic& graphic, float toAlpha, float duration);
    static Tween fade(CanvasGroup& group, float toAlpha, float duration);
    static Tween color(Graphic& graphic, const Color& to, float duration);

    // Any value through a getter and a setter. With no target (setTarget) it lives until it ends
    // or is killed, so the setter must stay valid that long.
    static Tween to(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    static Tween to(std::function<Vec2()> get, std::function<void(Vec2)> set, const Vec2& end, float duration);
    static Tween to(std::function<Vec3()> get, std::function<void(Vec3)> set, const Vec3& end, float duration);
    static Tween to(std::function<Color()> get, std::function<void(Color)> set, const Color& end, float duration);

    static Sequence sequence();

    // Kills every tween of an object, of a component, or of any component of an object; with
    // `complete` they jump to their ends first (and call onComplete). Returns how many.
    static int kill(const Object& target, bool complete = false);
    // Every tween of the current engine.
    static int killAll(bool complete = false);
    static bool isTweening(const Object& target);
    // Running tweens of the current engine (a sequence counts once).
    static size_t activeCount();
    // Seeds the generator the shakes of the current engine draw from.
    static void setSeed(uint64_t seed);
};

}  // namespace platform
