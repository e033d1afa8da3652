/*
 * Builds a camera's matrices, converts between window pixels and world points, and picks cameras
 * from the loaded objects. The rect field applied to the input's screen size gives the pixel
 * viewport, which sets the aspect and so the projection; all of it is worked out again on each
 * call. main and allCameras scan the loaded objects each time, and main also keeps a handle to its
 * last tagged result for later calls to fall back on.
 */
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
    // glm indexes column first, so the three axes fill rows here. That is the transpose of the
    // camera's rotation, which is also its inverse.
    v[0][0] = r.x; v[1][0] = r.y; v[2][0] = r.z;
    v[0][1] = u.x; v[1][1] = u.y; v[2][1] = u.z;
    v[0][2] = -f.x; v[1][2] = -f.y; v[2][2] = -f.z;
    // Shifts the eye to the origin; the third term is positive because forward was negated.
    // Unrotated with the eye at z = 5, a point at z = 15 gets -15 + 5 = -10.
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = glm::dot(f, eye);
    return v;
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    // Keeps near above zero and far beyond near, since equal planes would make the matrix divide
    // by zero. Near 0 and far 0 become 0.001 and 0.002.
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
    // The one-pixel minimum keeps aspect() and screenToWorldPoint from dividing by zero when rect
    // is empty.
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

Rect Camera::viewport() const {
    Vec2 off = pixelOffset(), size = pixelSize();
    return {off.x, off.y, size.x, size.y};
}

Ray Camera::screenPointToRay(Vec2 sp) const {
    if (std::optional<Ray> r = bb::screenPointToRay(projectionMatrix() * viewMatrix(), sp, viewport())) return *r;
    return Ray{transform().position(), Vec3(0)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
    float dist = glm::dot(world - transform().position(), transform().forward());
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    Vec2 ndc{clip.x / w, clip.y / w};
    Vec2 off = pixelOffset(), size = pixelSize();
    // Maps -1..1 onto the viewport: ndc.x = 0 in one 200 pixels wide at offset 600 gives 700.
    return {off.x + (ndc.x * 0.5f + 0.5f) * size.x, off.y + (ndc.y * 0.5f + 0.5f) * size.y, dist};
}

Vec3 Camera::screenToWorldPoint(Vec3 sp) const {
    // The plane at distance z along forward, read through the same projection the
    // camera draws with (so it holds for points outside the viewport too).
    const Transform& t = transform();
    const Rect v = viewport();
    const float nx = (sp.x - v.x) / v.width * 2 - 1, ny = (sp.y - v.y) / v.height * 2 - 1;
    float halfHeight = std::max(orthographicSize, 1e-4f);
    // In perspective the visible half height grows with distance: 60 degrees at z = 10 gives
    // tan(30°) * 10, about 5.77. In orthographic view it stays the same at any distance.
    if (!orthographic) halfHeight = std::tan(std::clamp(fieldOfView, 0.1f, 179.0f) * 0.5f * kDeg2Rad) * sp.z;
    return t.position() + t.right() * (nx * halfHeight * aspect()) + t.up() * (ny * halfHeight) + t.forward() * sp.z;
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
        // The first tagged object with an enabled camera wins; a tagged one without such a camera
        // doesn't end the search.
        if (tagged || !g->compareTag("MainCamera")) return;
        for (Camera* c : g->getComponents<Camera>())
            if (c->isActiveAndEnabled()) {
                tagged = c;
                break;
            }
    });
    if (tagged) {
        // Only a call made while a tagged camera is enabled updates the fallback.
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
        // Insets are passed over whatever their depth: with full cameras at depths 0 and 1 and an
        // inset at 5, the one at 1 is chosen.
        bool full = c->rect.x <= 0 && c->rect.y <= 0 && c->rect.width >= 1 && c->rect.height >= 1;
        if (full && (!best || c->depth >= best->depth)) best = c;
    }
    return best;
}

}  // namespace bb
