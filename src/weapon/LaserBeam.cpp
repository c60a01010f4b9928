/*
 * Rebuilds a jittered line of points every frame, along the object's forward direction. A ray
 * first sets the vertex count and places or stops the end effect; the vertices are then laid out
 * and copied to the line renderer. The length and position fields carry the result from one step
 * to the next, so the length has to be settled before the points are built.
 */
#include "weapon/LaserBeam.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"

using namespace platform;

namespace {
// A vertex count from a length in metres; nonsense lengths draw nothing.
int vertexCount(float metres) {
    // Checked before the cast, because converting NaN or an infinity to int is undefined
    // behaviour.
    if (!std::isfinite(metres) || metres <= 0.0f) return 0;
    return static_cast<int>(std::min(metres, LaserBeam::kMaxBeamLength));
}
}  // namespace

void LaserBeam::describe(TypeBuilder<LaserBeam>& t) {
    t.LS_FIELD(laserWidth)
        .LS_FIELD(noise)
        .LS_FIELD(maxLength)
        .LS_FIELD(color)
        .LS_FIELD(lineRenderer)
        .method("RenderLaser", &LaserBeam::RenderLaser)
        .method("UpdateLength", &LaserBeam::UpdateLength);
}

void LaserBeam::start() {
    if (!lineRenderer) lineRenderer = getComponent<LineRenderer>();
    myTransform = &transform();
    endEffect = getComponentInChildren<ParticleSystem>();
    if (ParticleSystem* fx = endEffect.get()) endEffectTransform = &fx->transform();
    if (LineRenderer* line = lineRenderer.get()) {
        line->startWidth = laserWidth;
        line->endWidth = laserWidth;
    }
}

void LaserBeam::lateUpdate() { RenderLaser(); }

void LaserBeam::UpdateLength() {
    Transform* me = myTransform.get();
    // myTransform is set in start, so a call through the registered methods before then falls back
    // to the object's own transform.
    if (!me) me = &transform();
    const float reach = std::isfinite(maxLength) ? std::clamp(maxLength, 0.0f, kMaxBeamLength) : 0.0f;
    const std::vector<RaycastHit> hits = Physics::raycastAll(me->position(), me->forward(), reach);
    const RaycastHit* solid = nullptr;
    // Triggers are skipped, so the beam passes through them and ends at the first solid collider
    // in the list.
    for (const RaycastHit& h : hits)
        if (Collider* c = h.collider.get(); c && !c->isTrigger()) {
            solid = &h;
            break;
        }
    ParticleSystem* fx = endEffect.get();
    // Two extra vertices carry the line past the surface: a hit at 5.4 m gives 5 + 2 = 7 vertices,
    // the last of them 6 m out.
    if (solid) {
        // Halves round to even, as the beam always has.
        length = static_cast<int>(std::nearbyint(solid->distance)) + 2;
        if (Transform* t = endEffectTransform.get()) t->setPosition(solid->point);
        // Started only when idle, so a beam resting on a surface does not restart the sparks each
        // frame.
        if (fx && !fx->isPlaying()) fx->play();
    } else {
        if (fx) fx->stop();
        // With nothing solid hit, a maxLength of 50 gives 50 vertices, the last at 49 m, since the
        // first sits at 0.
        length = vertexCount(maxLength);
    }
}

void LaserBeam::RenderLaser() {
    UpdateLength();
    LineRenderer* line = lineRenderer.get();
    Transform* me = myTransform.get();
    if (!me) me = &transform();
    const Vec3 origin = me->position();
    const Vec3 forward = me->forward();
    // The absolute value keeps the random range's lower bound at or below its upper one, even for
    // a negative noise.
    const float jitter = std::isfinite(noise) ? std::fabs(noise) : 0.0f;

    position.assign(static_cast<size_t>(std::max(length, 0)), Vec3(0.0f));
    for (int i = 0; i < length; ++i) {
        const float step = static_cast<float>(i);
        offset.x = origin.x + forward.x * step + Random::range(-jitter, jitter);
        offset.z = origin.z + forward.z * step + Random::range(-jitter, jitter);
        // The beam keeps its height along its own direction; only x and z jitter.
        offset.y = origin.y + forward.y * step;
        position[static_cast<size_t>(i)] = offset;
    }
    // Undoes the jitter on the first vertex, so the beam stays fixed to its source.
    if (!position.empty()) position[0] = origin;

    if (!line) return;
    line->startColor = color;
    line->endColor = color;
    line->setPositionCount(position.size());
    // The points are in world space; a renderer that works in local space needs them converted
    // through its own transform, which may differ from this object's.
    for (size_t i = 0; i < position.size(); ++i)
        line->setPosition(i, line->useWorldSpace ? position[i] : line->transform().inverseTransformPoint(position[i]));
}
