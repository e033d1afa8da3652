// The parts of a character model, as the clips and the IK find them by name.
//
// A character is a hierarchy of separate parts, each with its pivot at its joint so a
// clip can turn it there, facing +Z with +X on its right:
//
//   <model>                 the animated object (Animator or Animation sits here)
//     Hips                  at hip height; moves the whole body (bob, jump, sit)
//       Torso               the body; turns at the waist
//         Head              at the neck
//           Mouth           on the face (a talking clip scales it open)
//         ArmL, ArmR        at the shoulders, hanging along −Y
//           HandL, HandR    at the arms' ends (Prop hangs below HandR)
//       LegL, LegR          at the hips, hanging along −Y
//
// Quadrupeds (the horse, the dog) use Body, Head, Tail and LegFL, LegFR, LegBL, LegBR.
// Props are animated through their own part names (a door's "Door" pivot).
#pragma once
#include <string>

#include "platform/math.h"

namespace bb {

class GameObject;
class Scene;

namespace rig {
inline constexpr const char* Hips = "Hips";
inline constexpr const char* Torso = "Torso";
inline constexpr const char* Head = "Head";
inline constexpr const char* Mouth = "Mouth";
inline constexpr const char* ArmL = "ArmL";
inline constexpr const char* ArmR = "ArmR";
inline constexpr const char* HandL = "HandL";
inline constexpr const char* HandR = "HandR";
inline constexpr const char* LegL = "LegL";
inline constexpr const char* LegR = "LegR";
inline constexpr const char* Prop = "Prop";
inline constexpr const char* Body = "Body";
inline constexpr const char* Tail = "Tail";
inline constexpr const char* LegFL = "LegFL";
inline constexpr const char* LegFR = "LegFR";
inline constexpr const char* LegBL = "LegBL";
inline constexpr const char* LegBR = "LegBR";
}  // namespace rig

// Proportions of a chibi character: the head a third of the height.
struct RigShape {
    float height = 1.2f;  // units, feet to crown
};

// Makes the bare part hierarchy (no meshes) under parent, or as a root when parent is
// null; returns the model object. Drawing modules dress the parts with meshes.
GameObject* buildHumanoidRig(Scene& scene, const std::string& name, RigShape shape = {}, GameObject* parent = nullptr);
// The same for four legs: Body at shoulder height (length along Z), Head at the
// front, Tail at the back, a leg at each corner hanging along −Y.
GameObject* buildQuadrupedRig(Scene& scene, const std::string& name, float height = 1.4f, GameObject* parent = nullptr);

}  // namespace bb
