/*
 * Follows a player by shifting the camera by the player's step times scrollMultiplier, then adding
 * whatever is needed to keep the player inside a window around the camera, and finally clamping to
 * the limits if they are on. start() records the first positions and puts reversed limits in
 * order; lateUpdate() does the following from the difference between two frames' player positions.
 * MoveCamera() pans instead: it clears activeTracking, which stops the following, and sets it
 * again on arrival. The debug edges are rebuilt from the same window.
 */
#include "player/SideScrollCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/time.h"

namespace bb {

namespace {
// How far v goes beyond a half-size h (0 inside).
float overshoot(float v, float h) { return std::fabs(v) <= h ? 0 : v - h * (v > 0 ? 1.0f : -1.0f); }
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};
}  // namespace

// Registers the settings only; the positions and the window rectangle are working state that
// start() and lateUpdate() fill in.
void SideScrollCamera::reflect(ClassBuilder<SideScrollCamera>& c) {
    using S = SideScrollCamera;
    c.field("player", &S::player)
        .field("scrollMultiplier", &S::scrollMultiplier)
        .field("movementWindowSize", &S::movementWindowSize)
        .field("windowOffset", &S::windowOffset)
        .field("limitCameraMovement", &S::limitCameraMovement)
        .field("limitLeft", &S::limitLeft)
        .field("limitRight", &S::limitRight)
        .field("limitBottom", &S::limitBottom)
        .field("limitTop", &S::limitTop)
        .field("showDebugBoxes", &S::showDebugBoxes)
        .field("activeTracking", &S::activeTracking)
        .op("DeactivateLimits", &S::DeactivateLimits);
}

// std::clamp needs its lower bound not to exceed the upper one, so a reversed pair is swapped:
// left 10 and right -4 become -4 and 10. Equal values pass and lock the axis.
void SideScrollCamera::validateLeftAndRightLimits() {
    if (limitLeft <= limitRight) return;
    logf("You have set the limitLeft ({}) to a higher number than limitRight ({}). This makes no sense as it puts the "
         "left limit to the right of the right limit.",
         limitLeft, limitRight);
    logLine("I'm correcting this for you, but please make sure the left limit is to the left of the right limit. If you "
            "meant to lock the camera, please set left and right limits to the same number.");
    std::swap(limitLeft, limitRight);
}

void SideScrollCamera::validateTopAndBottomLimits() {
    if (limitBottom <= limitTop) return;
    logf("You have set the limitBottom ({}) to a higher number than limitTop ({}). This makes no sense as the top has "
         "to be higher than the bottom.",
         limitBottom, limitTop);
    logLine("I'm correcting this for you, but please make sure the bottom is under the top next time. If you meant to "
            "lock the camera, please set top and bottom limits to the same number.");
    std::swap(limitBottom, limitTop);
}

// The rectangle is stored by its lower left corner. A camera at (10, 5) with an 8 by 6 window and
// no offset gives a corner at (6, 2), reaching to (14, 8).
void SideScrollCamera::centreWindow() {
    windowRect = {windowOffset.x + cameraPosition.x - movementWindowSize.x / 2,
                  windowOffset.y + cameraPosition.y - movementWindowSize.y / 2, movementWindowSize.x, movementWindowSize.y};
}

void SideScrollCamera::start() {
    cameraPosition = transform().position();
    GameObject* p = player.get();
    if (!p) {
        logLine("You have to let the CameraControl script know which object is your player.");
        return;
    }
    // Without this the first lateUpdate() would take the player's whole distance from the origin
    // as one step.
    previousPlayerPosition = p->transform().position();
    validateLeftAndRightLimits();
    validateTopAndBottomLimits();
    centreWindow();
}

// Both pairs are put in order before the limits are switched on. The camera itself is not moved
// here; it is clamped the next time the player moves while tracking is on.
void SideScrollCamera::ActivateLimits(float leftLimit, float rightLimit, float bottomLimit, float topLimit) {
    limitLeft = leftLimit;
    limitRight = rightLimit;
    limitBottom = bottomLimit;
    limitTop = topLimit;
    validateLeftAndRightLimits();
    validateTopAndBottomLimits();
    limitCameraMovement = true;
}

void SideScrollCamera::lateUpdate() {
    GameObject* p = player.get();
    if (!p) return;  // no player, nothing to follow
    playerPosition = p->transform().position();
    if (activeTracking && playerPosition != previousPlayerPosition) {
        // With the default 1.8 a player step of 1 moves the camera 1.8, so it gains on the player
        // even inside the window.
        cameraPosition = transform().position() + (playerPosition - previousPlayerPosition) * scrollMultiplier;
        centreWindow();
        if (!windowRect.contains(Vec2(playerPosition))) {
            // With a half width of 4, no offset and the player 5.5 to the right, the overshoot is
            // 1.5; adding it puts the player exactly on the window's edge. At -5.5 it is -1.5.
            const Vec3 diff = playerPosition - cameraPosition;
            cameraPosition.x += overshoot(diff.x - windowOffset.x, movementWindowSize.x / 2);
            cameraPosition.y += overshoot(diff.y - windowOffset.y, movementWindowSize.y / 2);
        }
        if (limitCameraMovement) {
            // Clamping comes last, so the limits win over the window and the player may leave it
            // near a border.
            cameraPosition.y = std::clamp(cameraPosition.y, limitBottom, limitTop);
            cameraPosition.x = std::clamp(cameraPosition.x, limitLeft, limitRight);
        }
        transform().setPosition(cameraPosition);
    }
    // Updated even while tracking is off, so that after a pan the camera does not jump by all the
    // player's movement in the meantime.
    previousPlayerPosition = playerPosition;
    if (showDebugBoxes) updateDebugEdges();
}

void SideScrollCamera::updateDebugEdges() {
    // Read afresh because a pan moves the transform without touching cameraPosition.
    cameraPosition = transform().position();
    centreWindow();
    const float z = cameraPosition.z;
    const Rect& r = windowRect;
    const Vec3 bl(r.x, r.y, z), br(r.x + r.width, r.y, z), tr(r.x + r.width, r.y + r.height, z), tl(r.x, r.y + r.height, z);
    auto color = [&](bool atLimit) { return !activeTracking || (limitCameraMovement && atLimit) ? kRed : kGreen; };
    edges_[0] = {bl, br, color(cameraPosition.y <= limitBottom)};
    edges_[1] = {br, tr, color(cameraPosition.x >= limitRight)};
    edges_[2] = {tr, tl, color(cameraPosition.y >= limitTop)};
    edges_[3] = {tl, bl, color(cameraPosition.x <= limitLeft)};
}

void SideScrollCamera::MoveCamera(Vec3 targetPosition, float moveSpeed) {
    startSequence(MoveToPosition(targetPosition, moveSpeed));
}

Sequence SideScrollCamera::MoveToPosition(Vec3 targetPosition, float moveSpeed) {
    activeTracking = false;
    // The pan keeps the camera's own depth; without this the loop would also travel along z.
    targetPosition.z = transform().position().z;
    // A speed of 0 or less would never arrive: the camera goes there at once.
    if (moveSpeed <= 0) transform().setPosition(targetPosition);
    while (transform().position() != targetPosition) {
        // moveTowards stops on the target instead of passing it, which is why the exact
        // comparisons can end the loop.
        transform().setPosition(moveTowards(transform().position(), targetPosition, moveSpeed * engine().time().deltaTime()));
        if (transform().position() == targetPosition) break;
        co_await nextFrame();
    }
    activeTracking = true;
}

}  // namespace bb
