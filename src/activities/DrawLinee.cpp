/*
 * Collects the pointer's path as points on the plane z = 0 and mirrors them into a LineRenderer. A
 * press wipes the old line and starts a green one; each new point is stored, drawn and then tested
 * against the earlier segments. A crossing clears isMousePressed, so drawing stays off until the
 * next press.
 */
#include "activities/DrawLinee.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"

namespace bb {

namespace {
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};
}  // namespace

void DrawLinee::reflect(ClassBuilder<DrawLinee>& c) {
    c.field("line", &DrawLinee::line)
        .field("isMousePressed", &DrawLinee::isMousePressed)
        .field("pointsList", &DrawLinee::pointsList)
        .field("mousePos", &DrawLinee::mousePos);
}

void DrawLinee::awake() {
    LineRenderer* l = gameObject().getComponent<LineRenderer>();
    if (!l) l = gameObject().addComponent<LineRenderer>();
    l->setMaterial(Material::fromShaderName("Particles/Additive"));
    l->setPositionCount(0);
    l->setWidth(0.1f, 0.1f);
    l->setColors(kGreen, kGreen);
    l->useWorldSpace = true;
    line = l;
    pointsList.clear();
    isMousePressed = false;
}

// Where the pointer meets the drawing plane z = 0.
Vec3 DrawLinee::pointerOnPad(Vec2 screen) const {
    Camera* cam = Camera::main(engine());
    if (!cam) return Vec3(screen, 0);
    Ray r = cam->screenPointToRay(screen);
    // A ray nearly parallel to the plane would divide by almost zero, so it takes the fallback
    // below.
    if (std::fabs(r.direction.z) > 1e-6f) {
        // Solves origin.z + t * direction.z = 0: from z = -10 with a direction z of 1, t is 10. A
        // negative t would lie behind the camera.
        float t = -r.origin.z / r.direction.z;
        if (t > 0) return r.origin + r.direction * t;
    }
    return cam->screenToWorldPoint(Vec3(screen, 10));
}

void DrawLinee::update() {
    const Input& in = engine().input();
    LineRenderer* l = line.get();
    if (in.getMouseButtonDown(0)) {
        isMousePressed = true;
        if (l) {
            l->setPositionCount(0);
            l->setColors(kGreen, kGreen);
        }
        pointsList.clear();
    } else if (in.getMouseButtonUp(0)) {
        // The finished line stays visible; the next press removes it.
        isMousePressed = false;
    }
    if (!isMousePressed) return;

    mousePos = pointerOnPad(in.mousePosition());
    // The fallback in pointerOnPad can return another depth, so z is forced to keep every point in
    // the plane.
    mousePos.z = 0;
    // Compared with the whole list, not just the last point: a resting pointer adds nothing, and
    // neither does a return to an exact earlier point.
    if (std::find(pointsList.begin(), pointsList.end(), mousePos) != pointsList.end()) return;
    pointsList.push_back(mousePos);
    if (l) {
        l->setPositionCount(static_cast<int>(pointsList.size()));
        l->setPosition(static_cast<int>(pointsList.size()) - 1, mousePos);
    }
    if (isLineCollide()) {
        isMousePressed = false;
        if (l) l->setColors(kRed, kRed);
    }
}

bool DrawLinee::isLineCollide() const {
    const size_t n = pointsList.size();
    if (n < 2) return false;
    const myLine newest{pointsList[n - 2], pointsList[n - 1]};
    // With four points the newest segment runs from point 2 to 3 and is tested against 0-1 and
    // 1-2; the latter shares point 2 and so never counts.
    for (size_t i = 0; i + 2 < n; ++i)
        if (isLinesIntersect({pointsList[i], pointsList[i + 1]}, newest)) return true;
    return false;
}

bool DrawLinee::checkPoints(Vec3 pointA, Vec3 pointB) { return pointA.x == pointB.x && pointA.y == pointB.y; }

bool DrawLinee::isLinesIntersect(const myLine& L1, const myLine& L2) {
    // Neighbouring segments always meet at their common end, so without this test every third
    // point would end the line.
    if (checkPoints(L1.StartPoint, L2.StartPoint) || checkPoints(L1.StartPoint, L2.EndPoint) ||
        checkPoints(L1.EndPoint, L2.StartPoint) || checkPoints(L1.EndPoint, L2.EndPoint))
        return false;
    auto lo = [](float a, float b) { return std::min(a, b); };
    auto hi = [](float a, float b) { return std::max(a, b); };
    // Touching boxes count as overlapping: x ranges 0 to 2 and 2 to 3 meet at 2.
    return hi(L1.StartPoint.x, L1.EndPoint.x) >= lo(L2.StartPoint.x, L2.EndPoint.x) &&
           hi(L2.StartPoint.x, L2.EndPoint.x) >= lo(L1.StartPoint.x, L1.EndPoint.x) &&
           hi(L1.StartPoint.y, L1.EndPoint.y) >= lo(L2.StartPoint.y, L2.EndPoint.y) &&
           hi(L2.StartPoint.y, L2.EndPoint.y) >= lo(L1.StartPoint.y, L1.EndPoint.y);
}

}  // namespace bb
