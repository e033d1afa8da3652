// A camera: how the world is seen through the window.
//
// Of the enabled cameras on active objects the one with the highest depth draws the
// full view; cameras above it whose rect is smaller than the window (a minimap inset)
// draw over it in depth order. Screen points are window pixels with the origin at
// the bottom left, as input reports touches.
#pragma once
#include <vector>

#include "platform/object.h"

namespace bb {

class Engine;
template <class C>
class ClassBuilder;

class Camera final : public Component {
public:
    // ---- designer fields ---------------------------------------------------------
    float fieldOfView = 60;         // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;                // the highest draws
    bool useSky = true;             // false: clear to backgroundColor
    Color backgroundColor = Color::hex(0x314D79);
    Rect rect{0, 0, 1, 1};          // viewport, fractions of the window from bottom left
    bool orthographic = false;
    float orthographicSize = 5;     // half the view height, when orthographic
    int cullingMask = -1;           // layers drawn (bit per layer)

    static void reflect(ClassBuilder<Camera>& c);

    // ---- queries -------------------------------------------------------------------
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;  // for the camera's aspect
    Mat4 projectionMatrix(float aspect) const;
    float aspect() const;           // of its viewport
    Vec2 pixelSize() const;         // its viewport in pixels
    Vec2 pixelOffset() const;       // its viewport's bottom left in pixels
    Rect viewport() const;          // offset and size, in pixels

    // A ray from the camera through a screen point (pixels, bottom-left origin), the
    // one bb::screenPointToRay gives for this view. A point outside the viewport, or a
    // view that cannot be inverted, gives a ray with no direction from the camera:
    // raycasts meet nothing along it.
    Ray screenPointToRay(Vec2 screenPoint) const;
    Ray screenPointToRay(Vec3 screenPoint) const { return screenPointToRay(Vec2(screenPoint)); }
    // Screen pixels (bottom-left origin); z is the distance in front of the camera
    // (negative behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // The world point at screen (x, y) and distance z in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The window's size in pixels (what input reports as the screen).
    Vec2 screenSize() const;

    // ---- the main camera -------------------------------------------------------------
    // The enabled camera tagged "MainCamera"; when none is, the last camera that was
    // main while it still exists and is enabled; else nullptr.
    static Camera* main(const Engine& engine);
    // Enabled cameras on active objects, lowest depth first (ties in scene order).
    static std::vector<Camera*> allCameras(const Engine& engine);
    // The camera that draws the full view: highest depth, the later on ties.
    static Camera* drawing(const Engine& engine);
    // The same, among cameras already found (allCameras).
    static Camera* drawing(const std::vector<Camera*>& cameras);
};

}  // namespace bb
