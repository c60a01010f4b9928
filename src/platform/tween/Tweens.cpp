/*
 * Builds tweens and wraps them in handles. A call finds the manager through its target, makes a
 * core bound to that target, registers it and then fills in what to read, write and reach. A core
 * notes its starting values in capture and writes to its object in render. Plain values share one
 * core type fed by getter and setter lambdas, while rotations and shakes have their own. Without
 * an engine the helpers pass back a null core, which ends up as an empty handle.
 */
#include "platform/tween/Tweens.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TweenCore.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

namespace detail {
struct HandleAccess {
    template <class H>
    static H make(std::shared_ptr<TweenCore> core) {
        return core ? H(std::move(core)) : H();
    }
};
}  // namespace detail

namespace {

using detail::TweenCore;
using detail::ValueCore;

// Negative, NaN and infinite durations all become 0.
double safeDuration(float d) { return std::isfinite(d) && d > 0.0f ? static_cast<double>(d) : 0.0; }

// Prefers the engine the target belongs to and falls back to the current one. A null target fails
// both casts and takes the fallback, which is how tweens without a target find their manager.
TweenManager* managerOf(const Object* target) {
    Engine* e = nullptr;
    if (auto* c = dynamic_cast<const Component*>(target))
        e = c->gameObject().engine();
    else if (auto* g = dynamic_cast<const GameObject*>(target))
        e = g->engine();
    if (!e) e = Engine::currentOrNull();
    if (!e) {
        Log::warning("tweens need a running engine; nothing was tweened");
        return nullptr;
    }
    return &e->system<TweenManager>();
}

// The core joins the manager's list before its callers have set its getter, transform or other
// fields. That works because adding does not move it: callers must fill it in before the next
// step. Null means no engine was found.
template <class C>
std::shared_ptr<C> start(const Object* target, float duration) {
    TweenManager* m = managerOf(target);
    if (!m) return nullptr;
    auto core = std::make_shared<C>();
    core->duration = safeDuration(duration);
    if (target) core->bindTarget(*target);
    m->add(core);
    return core;
}

template <class V>
std::shared_ptr<ValueCore<V>> value(const Object* target, std::function<V()> get, std::function<void(const V&)> set,
                                    const V& end, float duration) {
    auto core = start<ValueCore<V>>(target, duration);
    if (!core) return nullptr;
    core->get = std::move(get);
    core->set = std::move(set);
    core->endArg = end;
    return core;
}

// Rotations: the shortest way between two orientations, or through the Euler angles given when
// relative (and for incremental loops, which must add whole turns).
class RotateCore : public TweenCore {
public:
    Transform* transform = nullptr;
    bool local = false;
    Vec3 endArg{0.0f};

    // Runs once, so values already set by makeFrom are kept. An absolute rotation prepares both a
    // quaternion end and an Euler change, because render chooses between them by loop type.
    void capture() override {
        if (captured_) return;
        captured_ = true;
        const Quat q = current();
        qStart_ = q;
        eStart_ = math::eulerAngles(q);
        if (relative) {
            // The angles are kept as given, since a quaternion end would lose whole turns: a
            // relative 360 adds 180 degrees at half progress and ends a full turn on.
            eChange_ = endArg;
            eulerPath_ = true;
        } else {
            qEnd_ = math::euler(endArg);
            eChange_ = shortest(eStart_, endArg);
        }
    }
    // Swaps the ends so the tween arrives at the present rotation. For example, a relative 90 on
    // an axis now at 30 starts at 120 and changes by -90. It has no effect once the tween has
    // started or captured its values.
    void makeFrom() override {
        if (started || captured_) return;
        captured_ = true;
        const Quat q = current();
        const Vec3 e = math::eulerAngles(q);
        if (relative) {
            eStart_ = e + endArg;
            eChange_ = -endArg;
            qStart_ = math::euler(eStart_);
            eulerPath_ = true;
        } else {
            eStart_ = endArg;
            qStart_ = math::euler(endArg);
            qEnd_ = q;
            eChange_ = shortest(endArg, e);
        }
        // Shows the starting rotation at once instead of leaving the old one visible until the
        // first render.
        write(qStart_);
    }

protected:
    void render(int64_t loop, double pos) override {
        const float p = progress(loop, pos);
        if (eulerPath_ || loopType == LoopType::Incremental) {
            const float turns = loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
            // Finished loops add their whole change: in loop 2 at progress 0.5, a change of 90
            // gives 2.5 * 90 = 225 degrees past the start.
            write(math::euler(eStart_ + eChange_ * (turns + p)));
        } else {
            write(glm::slerp(qStart_, qEnd_, p));  // unclamped: Back and Elastic eases overshoot
        }
    }

private:
    // Works on each axis separately, for the Euler path of absolute incremental loops.
    static Vec3 shortest(const Vec3& from, const Vec3& to) {
        return {math::deltaAngle(from.x, to.x), math::deltaAngle(from.y, to.y), math::deltaAngle(from.z, to.z)};
    }
    Quat current() const { return local ? transform->localRotation() : transform->rotation(); }
    void write(const Quat& q) const {
        if (local)
            transform->setLocalRotation(q);
        else
            transform->setRotation(q);
    }
    Quat qStart_{1, 0, 0, 0}, qEnd_{1, 0, 0, 0};
    Vec3 eStart_{0.0f}, eChange_{0.0f};
    bool eulerPath_ = false;
    bool captured_ = false;
};

// A shake: a path through random offsets around the local pose it started from, back to it.
class ShakeCore : public TweenCore {
public:
    Transform* transform = nullptr;
    bool rotation = false;
    Vec3 strength{1.0f};
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;

    ShakeCore() { ease = Ease::Linear; }

    // Lays out the whole path in advance, so render can be asked for any position and needs no
    // random numbers. Each call takes the present pose as the origin and draws a new path.
    void capture() override {
        originPos_ = transform->localPosition();
        originRot_ = transform->localRotation();
        // A vibrato of 10 over 0.5 seconds gives 5 segments and so 6 points. The minimum of 2
        // leaves at least one point between the two resting ends, and the maximum bounds the
        // memory.
        const int segments = std::clamp(static_cast<int>(std::lround(std::max(vibrato, 1) * duration)), 2, 10000);
        // Maps 0..180 to a blend weight: 0 sends each offset straight opposite the last, 180 takes
        // the random direction alone, and 90 mixes them equally.
        const float k = std::clamp(std::isfinite(randomness) ? randomness : 90.0f, 0.0f, 180.0f) / 180.0f;
        // All points start at zero and the loop fills the inner ones, so the first and last stay
        // on the original pose.
        points_.assign(static_cast<size_t>(segments) + 1, Vec3(0.0f));
        Vec3 last = randomDirection();
        for (int i = 1; i < segments; ++i) {
            const Vec3 r = randomDirection();
            Vec3 d = -last * (1.0f - k) + r * k;
            const float len = glm::length(d);
            // The two parts can nearly cancel, for instance when r is close to last at equal
            // weights. The random direction is then used as it is, which avoids dividing by a
            // length near zero.
            d = len > 1e-4f ? d / len : r;
            // With 5 segments the inner points are scaled by 0.8, 0.6, 0.4 and 0.2.
            const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments) : 1.0f;
            points_[static_cast<size_t>(i)] = d * strength * fade;
            last = d;
        }
    }

protected:
    void render(int64_t loop, double pos) override {
        // With fewer than two points the unsigned size() - 2 below would wrap around.
        if (points_.size() < 2) return;
        // The clamp keeps overshooting eases inside the path. With 6 points, progress 0.5 gives
        // 2.5, halfway between points 2 and 3.
        const float p = std::clamp(progress(loop, pos), 0.0f, 1.0f) * static_cast<float>(points_.size() - 1);
        // At progress 1 the index stops at the last segment and the mix factor becomes 1, which
        // lands exactly on the final point.
        const size_t i = std::min(static_cast<size_t>(p), points_.size() - 2);
        const Vec3 offset = glm::mix(points_[i], points_[i + 1], p - static_cast<float>(i));
        // The offset is multiplied on the right, so it turns about the axes of the original
        // rotation.
        if (rotation)
            transform->setLocalRotation(originRot_ * math::euler(offset));
        else
            transform->setLocalPosition(originPos_ + offset);
    }

private:
    // Picks a direction evenly over the unit sphere, from a uniform height and a uniform angle.
    // Both numbers come from the manager's seeded generator in separate statements, so their order
    // is fixed and a seed repeats the shake. The manager pointer must be set first, which start
    // does through add.
    Vec3 randomDirection() {
        const float z = manager->random01() * 2.0f - 1.0f;
        const float a = manager->random01() * 2.0f * math::kPi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return {r * std::cos(a), r * std::sin(a), z};
    }
    Vec3 originPos_{0.0f};
    Quat originRot_{1, 0, 0, 0};
    std::vector<Vec3> points_;
};

Tween rotateTween(Transform& t, const Vec3& to, float duration, bool local) {
    auto core = start<RotateCore>(&t, duration);
    if (!core) return {};
    core->transform = &t;
    core->local = local;
    core->endArg = to;
    return detail::HandleAccess::make<Tween>(core);
}

Tween shakeTween(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness, bool fadeOut,
                 bool rotation) {
    auto core = start<ShakeCore>(&t, duration);
    if (!core) return {};
    core->transform = &t;
    core->rotation = rotation;
    // A non-finite strength becomes zero: the tween still runs its time and completes, but its
    // offsets are all zero.
    core->strength = math::finite(strength) ? strength : Vec3(0.0f);
    core->vibrato = vibrato;
    core->randomness = randomness;
    core->fadeOut = fadeOut;
    return detail::HandleAccess::make<Tween>(core);
}

}  // namespace

Tween Tweens::move(Transform& t, const Vec3& to, float duration) {
    // The lambdas hold a bare pointer. The same transform is bound as the target, and the manager
    // kills a tween whose target is gone before seeking it, so the pointer is not used after that.
    // The other factories here rely on the same pairing.
    Transform* p = &t;
    return detail::HandleAccess::make<Tween>(value<Vec3>(
        &t, [p] { return p->position(); }, [p](const Vec3& v) { p->setPosition(v); }, to, duration));
}

Tween Tweens::localMove(Transform& t, const Vec3& to, float duration) {
    Transform* p = &t;
    return detail::HandleAccess::make<Tween>(value<Vec3>(
        &t, [p] { return p->localPosition(); }, [p](const Vec3& v) { p->setLocalPosition(v); }, to, duration));
}

Tween Tweens::rotate(Transform& t, const Vec3& toEuler, float duration) {
    return rotateTween(t, toEuler, duration, false);
}

Tween Tweens::localRotate(Transform& t, const Vec3& toEuler, float duration) {
    return rotateTween(t, toEuler, duration, true);
}

Tween Tweens::scale(Transform& t, const Vec3& to, float duration) {
    Transform* p = &t;
    return detail::HandleAccess::make<Tween>(value<Vec3>(
        &t, [p] { return p->localScale(); }, [p](const Vec3& v) { p->setLocalScale(v); }, to, duration));
}

Tween Tweens::scale(Transform& t, float to, float duration) { return scale(t, Vec3(to), duration); }

Tween Tweens::shakePosition(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                            bool fadeOut) {
    return shakeTween(t, duration, strength, vibrato, randomness, fadeOut, false);
}

Tween Tweens::shakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return shakeTween(t, duration, Vec3(strength), vibrato, randomness, fadeOut, false);
}

Tween Tweens::shakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                            bool fadeOut) {
    return shakeTween(t, duration, strength, vibrato, randomness, fadeOut, true);
}

Tween Tweens::anchorPos(RectTransform& rect, const Vec2& to, float duration) {
    RectTransform* p = &rect;
    return detail::HandleAccess::make<Tween>(value<Vec2>(
        &rect, [p] { return p->anchoredPosition; }, [p](const Vec2& v) { p->anchoredPosition = v; }, to, duration));
}

Tween Tweens::fillAmount(Image& image, float to, float duration) {
    Image* p = &image;
    return detail::HandleAccess::make<Tween>(value<float>(
        &image, [p] { return p->fillAmount; }, [p](const float& v) { p->fillAmount = v; }, to, duration));
}

Tween Tweens::fade(Graphic& graphic, float toAlpha, float duration) {
    Graphic* p = &graphic;
    // Reads and writes the alpha channel alone, so changes made elsewhere to red, green and blue
    // survive the fade.
    return detail::HandleAccess::make<Tween>(value<float>(
        &graphic, [p] { return p->color.a; }, [p](const float& v) { p->color.a = v; }, toAlpha, duration));
}

Tween Tweens::fade(CanvasGroup& group, float toAlpha, float duration) {
    CanvasGroup* p = &group;
    return detail::HandleAccess::make<Tween>(value<float>(
        &group, [p] { return p->alpha; }, [p](const float& v) { p->alpha = v; }, toAlpha, duration));
}

Tween Tweens::color(Graphic& graphic, const Color& to, float duration) {
    Graphic* p = &graphic;
    return detail::HandleAccess::make<Tween>(value<Color>(
        &graphic, [p] { return p->color; }, [p](const Color& v) { p->color = v; }, to, duration));
}

namespace {
// Passes no target, so the tween goes to the current engine and no object's life bounds it. Empty
// functions are refused here, before a core is registered, because calling one later would throw.
template <class V>
Tween generic(std::function<V()> get, std::function<void(V)> set, const V& end, float duration) {
    if (!get || !set) {
        Log::warning("Tweens::to needs a getter and a setter; nothing was tweened");
        return {};
    }
    // Adapts the caller's setter, which takes its value by copy, to the reference signature the
    // core stores.
    auto setter = [s = std::move(set)](const V& v) { s(v); };
    return detail::HandleAccess::make<Tween>(value<V>(nullptr, std::move(get), std::move(setter), end, duration));
}
}  // namespace

Tween Tweens::to(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return generic<float>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::to(std::function<Vec2()> get, std::function<void(Vec2)> set, const Vec2& end, float duration) {
    return generic<Vec2>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::to(std::function<Vec3()> get, std::function<void(Vec3)> set, const Vec3& end, float duration) {
    return generic<Vec3>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::to(std::function<Color()> get, std::function<void(Color)> set, const Color& end, float duration) {
    return generic<Color>(std::move(get), std::move(set), end, duration);
}

// Starts empty, with no target and zero duration, and is registered with the current engine like
// any other tween.
Sequence Tweens::sequence() {
    auto core = start<detail::SequenceCore>(nullptr, 0.0f);
    return detail::HandleAccess::make<Sequence>(core);
}

int Tweens::kill(const Object& target, bool complete) {
    // Without an engine this lookup logs a warning and the call returns 0, whereas killAll and
    // activeCount return 0 silently.
    TweenManager* m = managerOf(&target);
    return m ? m->killTarget(target, complete) : 0;
}

int Tweens::killAll(bool complete) {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<TweenManager>().killAll(complete) : 0;
}

bool Tweens::isTweening(const Object& target) {
    TweenManager* m = managerOf(&target);
    return m && m->isTweening(target);
}

size_t Tweens::activeCount() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<TweenManager>().activeCount() : 0;
}

void Tweens::setSeed(uint64_t seed) {
    if (Engine* e = Engine::currentOrNull()) e->system<TweenManager>().setSeed(seed);
}

}  // namespace platform
