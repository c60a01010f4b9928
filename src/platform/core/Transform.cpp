/*
 * Stores each transform's pose relative to its parent and derives world values by going up the
 * parent chain. Pose setters write the local fields and then stamp the transform from a shared,
 * growing counter; worldMatrix compares those stamps to decide whether its cached matrix still
 * holds. World setters convert into the parent's space and go through the local setters, which
 * refuse non-finite values. Changes of parent go through setParent, which keeps the child lists,
 * the engine's root list, the counters and the pose in step.
 */
#include "platform/core/Transform.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace platform {

namespace {
// Starts at 1, the same as a new transform's ownVersion_, so the first change is stamped 2 and
// differs from the untouched state.
uint64_t g_poseCounter = 1;
uint64_t g_hierarchyCounter = 1;
}  // namespace

Transform::Transform() = default;

// Must follow any write to a local field or to parent_, or cached world matrices here and below
// stay stale. Children need no visit, since they compare against their ancestors' stamps.
void Transform::touched() { ownVersion_ = ++g_poseCounter; }

uint64_t Transform::poseCounter() { return g_poseCounter; }

uint64_t Transform::hierarchyCounter() { return g_hierarchyCounter; }

void Transform::hierarchyChanged() { ++g_hierarchyCounter; }

// The newest stamp on the chain: with own 5, parent 9 and grandparent 3 the result is 9.
uint64_t Transform::version() const {
    uint64_t v = ownVersion_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->ownVersion_);
    return v;
}

Vec3 Transform::localEulerAngles() const { return math::eulerAngles(localRotation_); }

void Transform::setLocalPosition(const Vec3& p) {
    if (!math::finite(p)) {
        Log::warning("Transform '" + name() + "': refused a non-finite position");
        return;
    }
    localPosition_ = p;
    touched();
}

void Transform::setLocalRotation(const Quat& q) {
    if (!math::finite(q)) {
        Log::warning("Transform '" + name() + "': refused a non-finite rotation");
        return;
    }
    // Stored rotations are kept at unit length, and a quaternion too short to normalise becomes
    // the identity.
    const float len = glm::length(q);
    localRotation_ = len > 1e-9f ? q / len : Quat(1, 0, 0, 0);
    touched();
}

void Transform::setLocalScale(const Vec3& s) {
    if (!math::finite(s)) {
        Log::warning("Transform '" + name() + "': refused a non-finite scale");
        return;
    }
    localScale_ = s;
    touched();
}

void Transform::setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::euler(degrees)); }

Mat4 Transform::localToWorldMatrix() const { return worldMatrix(); }

const Mat4& Transform::worldMatrix() const {
    // The parent's matrix is brought up to date first; its stamp is the newest change above
    // this transform, so one walk up the parents checks the whole chain.
    const Mat4* parentWorld = parent_ ? &parent_->worldMatrix() : nullptr;
    // Stamps come from one increasing counter, so the maximum changes whenever something on the
    // chain does. The parent's stamp is read only after worldMatrix has refreshed it. The initial
    // all-ones stamp matches no early version, which forces the first build.
    const uint64_t v = parent_ ? std::max(ownVersion_, parent_->worldStamp_) : ownVersion_;
    if (worldStamp_ != v) {
        const Mat4 local = math::trs(localPosition_, localRotation_, localScale_);
        world_ = parentWorld ? math::affineProduct(*parentWorld, local) : local;
        worldStamp_ = v;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    // Uses only the parent's matrix, so a change to this transform's own rotation or scale never
    // shifts its position.
    if (!parent_) return localPosition_;
    return Vec3(parent_->worldMatrix() * Vec4(localPosition_, 1.0f));
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Ancestors multiply from the left, so the local rotation is applied first and the root's
    // last. Scale plays no part.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vec3 Transform::eulerAngles() const { return math::eulerAngles(rotation()); }

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    // Multiplies scales axis by axis and ignores rotations between levels, so it is not a full
    // description of scaling under a rotated parent.
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    if (!parent_) return setLocalPosition(p);
    if (!math::finite(p)) return setLocalPosition(p);  // logs and refuses
    setLocalPosition(Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)));
}

void Transform::setRotation(const Quat& q) {
    if (!parent_) return setLocalRotation(q);
    // Solves parentRotation * local = q for the local rotation; setLocalRotation then checks and
    // normalises it.
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::setEulerAngles(const Vec3& degrees) { setRotation(math::euler(degrees)); }

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }
void Transform::setForward(const Vec3& f) { setRotation(math::lookRotation(f, Vec3(0, 1, 0))); }

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(worldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
// Directions are only rotated and keep their length, whereas transformVector also applies scale
// but, through w = 0, no translation.
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::transformVector(const Vec3& v) const { return Vec3(worldMatrix() * Vec4(v, 0.0f)); }

void Transform::translate(const Vec3& delta, bool worldSpace) {
    if (worldSpace)
        setPosition(position() + delta);
    else
        setPosition(position() + transformDirection(delta));
}

void Transform::rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat r = math::euler(eulerDegrees);
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = math::angleAxis(degrees, axis);
    // Swings the offset from the point around the axis; the same turn is then applied to the
    // rotation, so the object keeps facing the point the same way.
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    // A target at the same place gives no direction, so the current rotation is kept.
    if (glm::length(d) < 1e-9f) return;
    setRotation(math::lookRotation(d, worldUp));
}

void Transform::lookAt(const Transform& target, const Vec3& worldUp) { lookAt(target.position(), worldUp); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::siblingIndex() const {
    // Root objects have no parent list, so their order is kept by the engine; without an engine,
    // or if not listed there, the index reads as 0.
    if (!parent_) {
        Engine* e = gameObject().engine();
        if (!e) return 0;
        auto& roots = e->roots();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// The index counts positions after this transform has been taken out: moving A to 1 in [A, B, C]
// leaves [B, C] and then gives [B, A, C]. Out-of-range values are clamped to the ends. Order does
// not affect the pose, so no stamp changes.
void Transform::setSiblingIndex(int index) {
    std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) {
        Engine* e = gameObject().engine();
        if (!e) return;
        auto& roots = e->roots_;
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        if (it == roots.end()) return;
        roots.erase(it);
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, &gameObject());
        return;
    }
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    list->erase(it);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
}

// Relies on the clamp in setSiblingIndex to bring the huge index down to the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

// A transform counts as its own child here, which is also how setParent refuses to parent it to
// itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts are skipped, so "A//B" and "A/B/" both reach B, and an empty path returns
        // this transform.
        if (!part.empty()) {
            const Transform* next = nullptr;
            // Takes the first child with the name and does not go back to a later namesake if the
            // rest of the path fails. Objects queued for destruction are passed over.
            for (Transform* c : cur->children_)
                if (c->gameObject().name() == part && !c->gameObject().destroyQueued()) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// Changes only the list; the caller sets parent_. A negative index or one past the end appends.
void Transform::attachChild(Transform* child, int index) {
    if (index < 0 || index >= static_cast<int>(children_.size()))
        children_.push_back(child);
    else
        children_.insert(children_.begin() + index, child);
}

void Transform::detachChild(Transform* child) { std::erase(children_, child); }

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) {
        Log::warning("Transform '" + name() + "': cannot be parented under its own descendant");
        return;
    }
    // The world pose has to be read before parent_ changes, because it is computed through the old
    // parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    Engine* engine = gameObject().engine();
    const bool wasRoot = parent_ == nullptr;
    if (parent_) parent_->detachChild(this);
    parent_ = newParent;
    if (parent_) parent_->attachChild(this);
    hierarchyChanged();
    // The engine is told only when the transform becomes or stops being a root, not on a move
    // between two parents.
    if (engine && wasRoot != (parent_ == nullptr)) engine->rootChanged(gameObject(), parent_ == nullptr);
    if (keepWorld) {
        if (parent_) {
            localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(wp, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives a local 3. Where the parent's scale is
            // 0 the division is impossible, so the world value is stored as it is.
            localScale_ =
                Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values stay the same, since the new parent alone changes the
    // world matrix.
    touched();
    if (engine) engine->refresh(gameObject());
}

void Transform::detachChildren() {
    // setParent removes each child from children_, so the loop walks a copy.
    auto copy = children_;
    for (Transform* c : copy) c->setParent(nullptr, true);
}

}  // namespace platform
