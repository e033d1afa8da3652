// Vector, rotation and colour types shared by every module and script.
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>                   // Required for: vec2/3/4, mat4
#include <glm/gtc/quaternion.hpp>        // Required for: quat
#include <glm/gtc/matrix_transform.hpp>  // Required for: translate, scale, perspective
#include <cmath>
#include <optional>

namespace bb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear-free sRGB colour with alpha, components 0..1 as designers write them.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color hex(unsigned rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    bool operator==(const Color&) const = default;
};

// A rectangle as x, y, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// A half-line from origin along a unit direction.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// The ray through a screen point of a view-projection matrix (OpenGL clip space) drawn
// in a viewport; points and viewport are window pixels, origin bottom left. It starts
// on the near plane; an orthographic view gives parallel rays. None when the viewport
// has no area, the point lies outside it (edges count as inside), or the matrix cannot
// be inverted.
std::optional<Ray> screenPointToRay(const Mat4& viewProj, Vec2 screenPoint, const Rect& viewport);

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 right{1, 0, 0};
}  // namespace vec3

// Euler angles in degrees, applied Z, then X, then Y (yaw outermost), the order
// designers expect from scene files: a yaw of 90 turns forward (+Z) to +X.
Quat eulerDegrees(Vec3 degrees);
Vec3 toEulerDegrees(const Quat& q);
Quat angleAxis(float degrees, Vec3 axis);
Quat lookRotation(Vec3 forward, Vec3 up = vec3::up);

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace bb
