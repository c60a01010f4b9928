/*
 * Stretches a two-point line between two objects, converting the ends to the line's own space when
 * it does not draw in world space.
 */
#include "weapon/SniperLineDrawing.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Screen.hpp"

using namespace platform;

void SniperLineDrawing::describe(TypeBuilder<SniperLineDrawing>& t) {
    t.LS_FIELD(gameObject1).LS_FIELD(gameObject2).LS_FIELD(line);
}

void SniperLineDrawing::start() {
    if (Camera* cam = Camera::main()) {
        // Taken once on the near clip plane, so it does not follow later camera movement; with no
        // camera it stays zero.
        const Vec2 screen = Screen::size();
        centreInWorld = cam->screenToWorldPoint(Vec3(screen.x * 0.5f, screen.y * 0.5f, cam->nearClipPlane));
    }
}

void SniperLineDrawing::lateUpdate() {
    GameObject* a = gameObject1.get();
    GameObject* b = gameObject2.get();
    LineRenderer* l = line.get();
    // With any reference empty, no new points are set this frame.
    if (!a || !b || !l) return;
    l->setPositionCount(2);
    const Vec3 pa = a->transform().position(), pb = b->transform().position();
    l->setPosition(0, l->useWorldSpace ? pa : l->transform().inverseTransformPoint(pa));
    l->setPosition(1, l->useWorldSpace ? pb : l->transform().inverseTransformPoint(pb));
}
