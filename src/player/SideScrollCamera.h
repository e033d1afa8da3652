// A side-scrolling camera that moves only when the player leaves a window around
// the screen centre, optionally kept within limits, and pans on request.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class SideScrollCamera : public Behaviour {
public:
    Ref<GameObject> player;
    float scrollMultiplier = 1.8f;
    Vec2 movementWindowSize{8, 6};
    Vec2 windowOffset{0, 0};
    bool limitCameraMovement = false;
    float limitLeft = 0, limitRight = 0, limitBottom = 0, limitTop = 0;
    bool showDebugBoxes = false;
    bool activeTracking = true;
    Vec3 cameraPosition{0, 0, 0}, playerPosition{0, 0, 0}, previousPlayerPosition{0, 0, 0};
    Rect windowRect;

    // One edge of the window as the debug view draws it.
    struct Edge {
        Vec3 from, to;
        Color color;
    };

    static void reflect(ClassBuilder<SideScrollCamera>& c);
    void start() override;
    void lateUpdate() override;

    void ActivateLimits(float leftLimit, float rightLimit, float bottomLimit, float topLimit);
    void DeactivateLimits() { limitCameraMovement = false; }
    void MoveCamera(Vec3 targetPosition, float moveSpeed);
    Sequence MoveToPosition(Vec3 targetPosition, float moveSpeed);

    // The window's four edges (bottom, right, top, left) of the last frame with
    // showDebugBoxes set: green, or red where tracking is off or a limit is reached.
    const Edge* debugEdges() const { return edges_; }

private:
    void validateLeftAndRightLimits();
    void validateTopAndBottomLimits();
    void centreWindow();
    void updateDebugEdges();
    Edge edges_[4];
};

}  // namespace bb
