#include "platform/render/camera.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"

namespace bb {

void Camera::reflect(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("useSky", &Camera::useSky)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("rect", &Camera::rect)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("cullingMask", &Camera::cullingMask);
}

// ---- matrices ---------------------------------------------------------------------

Mat4 Camera::viewMatrix() const {
    // The world is left-handed (x right, y up, z forward); GL's eye space looks down
    // -z, so the camera's forward axis is flipped on the way in.
    const Transform& t = transform();
    Vec3 eye = t.position();
    Quat q = t.rotation();
    Vec3 r = q * vec3::right, u = q * vec3::up, f = q * vec3::forward;
    Mat4 v(1.0f);
    v[0][0] = r.x; v[1][0] = r.y; v[2][0] = r.z;
    v[0][1] = u.x; v[1][1] = u.y; v[2][1] = u.z;
    v[0][2] = -f.x; v[1][2] = -f.y; v[2][2] = -f.z;
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = glm::dot(f, eye);
    return v;
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    float n = std::max(nearClipPlane, 1e-3f);
    float f = std::max(farClipPlane, n + 1e-3f);
    aspectRatio = std::max(aspectRatio, 1e-3f);
    if (orthographic) {
        float h = std::max(orthographicSize, 1e-4f);
        return glm::ortho(-h * aspectRatio, h * aspectRatio, -h, h, n, f);
    }
    float fov = std::clamp(fieldOfView, 0.1f, 179.0f);
    return glm::perspective(fov * kDeg2Rad, aspectRatio, n, f);
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Vec2 Camera::screenSize() const {
    Vec2 s = engine().input().screenSize();
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

Vec2 Camera::pixelSize() const {
    Vec2 s = screenSize();
    return {std::max(1.0f, s.x * clamp01(rect.width)), std::max(1.0f, s.y * clamp01(rect.height))};
}

Vec2 Camera::pixelOffset() const {
    Vec2 s = screenSize();
    return {s.x * clamp01(rect.x), s.y * clamp01(rect.y)};
}

float Camera::aspect() const {
    Vec2 p = pixelSize();
    return p.x / p.y;
}

// ---- screen and world ------------------------------------------------------------

Ray Camera::screenPointToRay(Vec2 sp) const {
    Vec2 off = pixelOffset(), size = pixelSize();
    Vec2 ndc{(sp.x - off.x) / size.x * 2 - 1, (sp.y - off.y) / size.y * 2 - 1};
    Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
    Vec3 na = Vec3(a) / a.w, nb = Vec3(b) / b.w;
    Ray r;
    r.origin = na;
    Vec3 d = nb - na;
    float len = glm::length(d);
    r.direction = len > 0 ? d / len : transform().forward();
    return r;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
    float dist = glm::dot(world - transform().position(), transform().forward());
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    Vec2 ndc{clip.x / w, clip.y / w};
    Vec2 off = pixelOffset(), size = pixelSize();
    return {off.x + (ndc.x * 0.5f + 0.5f) * size.x, off.y + (ndc.y * 0.5f + 0.5f) * size.y, dist};
}

Vec3 Camera::screenToWorldPoint(Vec3 sp) const {
    const Transform& t = transform();
    if (orthographic) {
        Vec2 off = pixelOffset(), size = pixelSize();
        float h = orthographicSize;
        float x = ((sp.x - off.x) / size.x * 2 - 1) * h * aspect();
        float y = ((sp.y - off.y) / size.y * 2 - 1) * h;
        return t.position() + t.right() * x + t.up() * y + t.forward() * sp.z;
    }
    Ray r = screenPointToRay(Vec2(sp));
    // The ray starts on the near plane; walk to the plane at distance z along forward.
    Vec3 f = t.forward();
    float along = glm::dot(r.direction, f);
    if (std::abs(along) < 1e-6f) return r.origin;
    float s = (sp.z - glm::dot(r.origin - t.position(), f)) / along;
    return r.origin + r.direction * s;
}

// ---- the main camera ----------------------------------------------------------------

namespace {
// Which camera was main last: remembered so that untagging the main camera for a
// moment (cut-scenes do) keeps the view. A handle, so it reads absent once destroyed.
Ref<Camera> gLastMain;
}  // namespace

std::vector<Camera*> Camera::allCameras(const Engine& engine) {
    std::vector<Camera*> cams;
    engine.forEachLoadedObject([&](GameObject* g) {
        for (Camera* c : g->getComponents<Camera>())
            if (c->isActiveAndEnabled()) cams.push_back(c);
    });
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cams;
}

Camera* Camera::main(const Engine& engine) {
    Camera* tagged = nullptr;
    engine.forEachLoadedObject([&](GameObject* g) {
        if (tagged || !g->compareTag("MainCamera")) return;
        for (Camera* c : g->getComponents<Camera>())
            if (c->isActiveAndEnabled()) {
                tagged = c;
                break;
            }
    });
    if (tagged) {
        gLastMain = tagged;
        return tagged;
    }
    Camera* last = gLastMain.get();
    return last && last->isActiveAndEnabled() ? last : nullptr;
}

Camera* Camera::drawing(const Engine& engine) { return drawing(allCameras(engine)); }

Camera* Camera::drawing(const std::vector<Camera*>& cameras) {
    Camera* best = nullptr;
    for (Camera* c : cameras) {
        bool full = c->rect.x <= 0 && c->rect.y <= 0 && c->rect.width >= 1 && c->rect.height >= 1;
        if (full && (!best || c->depth >= best->depth)) best = c;
    }
    return best;
}

}  // namespace bb
