// What lies under a point of the screen, as the main camera sees it: the one place
// where a tap or a finger meets the physics world.
#pragma once
#include "platform/math.h"

namespace bb {

class Engine;
class GameObject;

// The object the main camera sees at a screen point (pixels, bottom-left origin): the
// first collider its ray meets on the default raycast layers. Null without a main
// camera or a physics world, for a point outside the camera's view, or when the ray
// meets nothing.
GameObject* objectAtScreenPoint(Engine& engine, Vec2 screenPoint);

// Gestures name the object under the finger (objectAtScreenPoint) from now on.
void pickGesturesThroughMainCamera(Engine& engine);

}  // namespace bb
