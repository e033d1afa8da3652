/*
 * Converts rotations between degrees, quaternions and axes, steps values towards a target, and
 * turns a window point into a world ray. Callers pass and receive angles in degrees; the
 * trigonometry runs in radians. toEulerDegrees undoes the exact product that eulerDegrees builds,
 * so a change of order in one needs the same change in the other. No state is kept here: the
 * velocity of smoothDamp belongs to its caller.
 */
#include "platform/math.h"

#include <glm/gtc/matrix_transform.hpp>  // Required for: rotation matrices in toEulerDegrees

namespace bb {

Quat eulerDegrees(Vec3 d) {
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// fmod keeps the sign of its input, so -90 becomes 270. Values within rounding of a full turn,
// such as 359.9998, become 0.
static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9995f) a = 0;
    return a;
}

Vec3 toEulerDegrees(const Quat& q) {
    // Inverse of Y*X*Z: read X from the rotated forward's height, then Y and Z.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 Y and Z turn about the same line, so Z is folded into Y: (90, 30, 10) reads
        // back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat lookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, -1), f);  // looking straight up or down
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float moveTowards(float c, float t, float d) {
    // Returning the target itself prevents overshoot: from 8 to 10 with a step of 3 gives 10, not
    // 11.
    if (std::fabs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}

Vec3 moveTowards(Vec3 c, Vec3 t, float d) {
    Vec3 delta = t - c;
    float len = glm::length(delta);
    if (len <= d || len == 0) return t;
    return c + delta / len * d;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) for a critically damped spring, without overflow on long frames.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    return target + (change + temp) * e;
}

std::optional<Ray> screenPointToRay(const Mat4& viewProj, Vec2 sp, const Rect& viewport) {
    // Written as !(a > 0) so that NaN is refused too.
    if (!(viewport.width > 0) || !(viewport.height > 0) || !std::isfinite(viewport.width + viewport.height))
        return std::nullopt;
    if (!std::isfinite(sp.x + sp.y) || !viewport.contains(sp)) return std::nullopt;
    const float det = glm::determinant(viewProj);
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return std::nullopt;
    // Maps pixels to -1..1: x = 600 in a viewport 800 wide starting at 0 gives 0.5.
    const Vec2 ndc{(sp.x - viewport.x) / viewport.width * 2 - 1, (sp.y - viewport.y) / viewport.height * 2 - 1};
    const Mat4 inv = glm::inverse(viewProj);
    const Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
    // A w of zero puts the near or far plane at infinity: no ray starts there.
    if (!(std::fabs(a.w) > 1e-12f) || !(std::fabs(b.w) > 1e-12f)) return std::nullopt;
    const Vec3 nearPoint = Vec3(a) / a.w, farPoint = Vec3(b) / b.w;
    const Vec3 d = farPoint - nearPoint;
    const float len = glm::length(d);
    if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(nearPoint.x + nearPoint.y + nearPoint.z))
        return std::nullopt;
    return Ray{nearPoint, d / len};
}

}  // namespace bb
